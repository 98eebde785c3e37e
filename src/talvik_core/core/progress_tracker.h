#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The progress reporter that long operations (save, pack, load, import,
// expand) drive. An operation opens stages, nests stages inside steps, and the
// tracker folds the stack into one (done, total) pair for its progress
// callback. Reports are held back during a start delay so that short
// operations never flash a progress display. The cancel flag is shared with
// whoever shows the progress, and is the only state that may be touched from
// another thread.
class ProgressTracker
{
public:
    using ProgressCallback = void (*)(std::uint64_t done, std::uint64_t total, void *userData);
    using TextCallback = void (*)(const QString *title, const QString *detail, void *userData);
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    struct Stage
    {
        std::uint64_t position = 0;
        std::uint64_t stepCount = 0;
        std::vector<std::uint64_t> weights; // empty for a stage of equal steps
        std::vector<std::uint64_t> prefixSums; // weight before each step
        std::uint64_t total = 0;
        // Above 0 for a stage of unknown length; it then counts the stages
        // opened inside it instead of stacking them.
        std::uint64_t nesting = 0;

        bool isDefault() const { return nesting > 0; }
        bool isWeighted() const { return !weights.empty(); }
    };

    explicit ProgressTracker(ProgressCallback progress = nullptr, TextCallback text = nullptr,
                             void *userData = nullptr);
    ~ProgressTracker();

    // Handed out by value by the application's factory; a moved-from tracker
    // has no callbacks and no stages, so its destruction reports nothing.
    ProgressTracker(ProgressTracker &&other) noexcept;
    ProgressTracker &operator=(ProgressTracker &&other) noexcept;
    ProgressTracker(const ProgressTracker &) = delete;
    ProgressTracker &operator=(const ProgressTracker &) = delete;

    void pushStage(std::uint64_t steps, std::int64_t delayMs = 0);
    void pushWeightedStage(const std::vector<std::uint64_t> &weights, std::int64_t delayMs = 0);
    void pushDefaultStage(std::int64_t delayMs = 0);
    void popStage();

    void setPosition(std::uint64_t position);
    void advance(std::uint64_t steps = 1);
    void report();

    void setTitle(const QString &title);
    void setDetail(const QString &detail);
    void reportText();
    void setTextSuppressed(bool suppressed) { m_textSuppressed = suppressed; }
    // The application framework's name for switching text reports off.
    void setSilent(bool silent) { setTextSuppressed(silent); }

    void restartDelay(std::int64_t delayMs);
    bool isReportDelayed() const;

    void cancel();
    void resetCancel();
    bool isCancelled() const;
    void setCancelFlag(CancelFlag flag) { m_cancelFlag = std::move(flag); }
    const CancelFlag &cancelFlag() const { return m_cancelFlag; }

    // Runs the callables as the equal steps of one stage (or just runs them
    // without a tracker). The stage is closed also when a callable throws.
    static void runSteps(ProgressTracker *tracker, const std::vector<std::function<void()>> &steps);

    const QString &title() const { return m_title; }
    const QString &detail() const { return m_detail; }
    const std::vector<Stage> &stages() const { return m_stages; }
    void *userData() const { return m_userData; }

private:
    void openStage(Stage &&stage, std::int64_t delayMs);
    void startDelay(std::int64_t delayMs);
    void sendProgress(std::uint64_t done, std::uint64_t total);

    ProgressCallback m_progress = nullptr;
    TextCallback m_text = nullptr;
    void *m_userData = nullptr;
    std::vector<Stage> m_stages;
    QString m_title;
    QString m_detail;
    bool m_textSuppressed = false;
    std::chrono::steady_clock::time_point m_delayStart;
    std::int64_t m_reportDelayMs = 0;
    bool m_textPending = false;
    CancelFlag m_cancelFlag;
};

// The framework and the long operations know the tracker by this name.
using ProgressHandler = ProgressTracker;

// A worker's test for cancellation: the flag exists and holds true.
inline bool isCancelled(const ProgressTracker::CancelFlag &flag)
{
    return flag && flag->load();
}
