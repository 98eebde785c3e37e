/*
 * Keeps a stack of open stages and folds it into one done and total pair. Moving or closing the
 * innermost stage leads to report, which walks the stack from the outside in and leaves the
 * callback to sendProgress. Texts take a separate path through reportText, and both paths obey the
 * same start delay. Every push needs its popStage, since a stage with steps reaches its full count
 * only there. Without a progress callback no stage is stacked and the stage calls do nothing.
 */
#include "talvik_core/core/progress_tracker.h"

#include <utility>

ProgressTracker::ProgressTracker(ProgressCallback progress, TextCallback text, void *userData)
    : m_progress(progress), m_text(text), m_userData(userData), m_cancelFlag(std::make_shared<std::atomic<bool>>(false))
{
}

ProgressTracker::~ProgressTracker()
{
    // An operation that left by an unexpected way must not leave a progress
    // display stuck part-way.
    if (m_progress && !m_stages.empty())
        m_progress(1, 1, m_userData);
}

// The cancel flag is copied, not taken, so both trackers go on sharing it with whoever else holds
// it.
ProgressTracker::ProgressTracker(ProgressTracker &&other) noexcept
    : m_progress(std::exchange(other.m_progress, nullptr)),
      m_text(std::exchange(other.m_text, nullptr)),
      m_userData(std::exchange(other.m_userData, nullptr)),
      m_stages(std::exchange(other.m_stages, {})),
      m_title(std::exchange(other.m_title, {})),
      m_detail(std::exchange(other.m_detail, {})),
      m_textSuppressed(other.m_textSuppressed),
      m_delayStart(other.m_delayStart),
      m_reportDelayMs(other.m_reportDelayMs),
      m_textPending(std::exchange(other.m_textPending, false)),
      m_cancelFlag(other.m_cancelFlag)
{
}

ProgressTracker &ProgressTracker::operator=(ProgressTracker &&other) noexcept
{
    if (this == &other)
        return *this;
    // The stages held so far are about to be lost, so their display is finished through the old
    // callback before that is replaced.
    if (m_progress && !m_stages.empty())
        m_progress(1, 1, m_userData);
    m_progress = std::exchange(other.m_progress, nullptr);
    m_text = std::exchange(other.m_text, nullptr);
    m_userData = std::exchange(other.m_userData, nullptr);
    m_stages = std::exchange(other.m_stages, {});
    m_title = std::exchange(other.m_title, {});
    m_detail = std::exchange(other.m_detail, {});
    m_textSuppressed = other.m_textSuppressed;
    m_delayStart = other.m_delayStart;
    m_reportDelayMs = other.m_reportDelayMs;
    m_textPending = std::exchange(other.m_textPending, false);
    m_cancelFlag = other.m_cancelFlag;
    return *this;
}

void ProgressTracker::pushStage(std::uint64_t steps, std::int64_t delayMs)
{
    Stage stage;
    stage.stepCount = steps;
    stage.total = steps;
    openStage(std::move(stage), delayMs);
}

void ProgressTracker::pushWeightedStage(const std::vector<std::uint64_t> &weights, std::int64_t delayMs)
{
    Stage stage;
    stage.stepCount = weights.size();
    stage.weights = weights;
    stage.prefixSums.reserve(weights.size());
    // Each sum is taken before its own weight is added: weights 1, 3, 2 give sums 0, 1, 4 and a
    // total of 6.
    for (std::uint64_t weight : weights) {
        stage.prefixSums.push_back(stage.total);
        stage.total += weight;
    }
    openStage(std::move(stage), delayMs);
}

void ProgressTracker::pushDefaultStage(std::int64_t delayMs)
{
    Stage stage;
    stage.nesting = 1;
    openStage(std::move(stage), delayMs);
}

void ProgressTracker::openStage(Stage &&stage, std::int64_t delayMs)
{
    if (!m_progress)
        return;
    if (!m_stages.empty() && m_stages.back().isDefault()) {
        // A stage of unknown length cannot subdivide its steps, so it only
        // counts what is opened inside it.
        ++m_stages.back().nesting;
    } else {
        m_stages.push_back(std::move(stage));
    }
    // Stages stacked above the first leave the running delay alone, and their delayMs is ignored.
    if (m_stages.size() == 1)
        startDelay(delayMs);
}

void ProgressTracker::popStage()
{
    if (!m_progress || m_stages.empty())
        return;
    Stage &stage = m_stages.back();
    if (stage.isDefault()) {
        if (--stage.nesting > 0)
            return;
        // With nesting at 0 the stage now counts as one of known length, so alone on the stack a
        // count of 7 is reported as 7 of 7.
        stage.stepCount = stage.position;
        stage.total = stage.position;
    } else {
        stage.position = stage.stepCount;
    }
    // The report must come before the removal, or the stage's end would not be part of the sum.
    report();
    m_stages.pop_back();
}

void ProgressTracker::setPosition(std::uint64_t position)
{
    if (position == 0 || !m_progress || m_stages.empty())
        return;
    Stage &stage = m_stages.back();
    // The full count is left to popStage; a position at or past the end is ignored, not clamped as
    // in advance.
    if (position >= stage.stepCount && !stage.isDefault())
        return;
    stage.position = position;
    report();
}

void ProgressTracker::advance(std::uint64_t steps)
{
    if (steps == 0 || !m_progress || m_stages.empty())
        return;
    Stage &stage = m_stages.back();
    std::uint64_t position = stage.position + steps;
    if (!stage.isDefault()) {
        // A stage of no steps has no last step to stop at.
        if (stage.stepCount == 0)
            return;
        position = std::min(position, stage.stepCount - 1);
    }
    if (position == stage.position)
        return;
    stage.position = position;
    report();
}

void ProgressTracker::report()
{
    // A report during the delay is dropped, not queued; a later one sends the state of its own
    // moment.
    if (!m_stages.empty() && isReportDelayed())
        return;
    if (m_textPending && !m_textSuppressed)
        reportText();

    std::uint64_t done = 0;
    std::uint64_t total = 1;
    std::uint64_t scale = 1;
    // scale is the product of the weights of the steps being subdivided. Outer weights 1 and 3 at
    // position 1 give done 1, total 4 and scale 3; an inner stage at 1 of 2 equal steps then gives
    // done 1 * 2 + 3 * 1 = 5 of 8.
    for (const Stage &stage : m_stages) {
        if (stage.isDefault()) {
            // A total of 0 marks the length as unknown, so the share worked out from the outer
            // stages is given up.
            done = stage.position;
            total = 0;
            break;
        }
        total *= stage.total;
        if (stage.position >= stage.stepCount) {
            // A full stage fills the whole step around it, and it has no current step whose weight
            // could be looked up.
            done = (done + scale) * stage.total;
            break;
        }
        done *= stage.total;
        if (stage.position > 0)
            done += scale * (stage.isWeighted() ? stage.prefixSums[stage.position] : stage.position);
        if (stage.isWeighted())
            scale *= stage.weights[stage.position];
    }
    sendProgress(done, total);
}

void ProgressTracker::sendProgress(std::uint64_t done, std::uint64_t total)
{
    if (!m_progress)
        return;
    // Inner stages start at 0 and end at their total on every step of the
    // outer one; passing those on would make the display jump back and forth.
    const bool boundary = done == 0 || done == total;
    if (boundary && m_stages.size() > 1)
        return;
    m_progress(done, total, m_userData);
}

void ProgressTracker::setTitle(const QString &title)
{
    m_title = title;
    reportText();
}

void ProgressTracker::setDetail(const QString &detail)
{
    m_detail = detail;
    reportText();
}

void ProgressTracker::reportText()
{
    // Suppressed text is kept in the members but not marked pending, so ending the suppression
    // sends nothing by itself.
    if (!m_text || m_textSuppressed)
        return;
    if (isReportDelayed()) {
        m_textPending = true;
        return;
    }
    m_textPending = false;
    m_text(&m_title, &m_detail, m_userData);
}

void ProgressTracker::restartDelay(std::int64_t delayMs)
{
    if (m_stages.size() != 1)
        return;
    startDelay(delayMs);
}

bool ProgressTracker::isReportDelayed() const
{
    if (m_reportDelayMs <= 0)
        return false;
    const auto elapsed = std::chrono::steady_clock::now() - m_delayStart;
    return elapsed < std::chrono::milliseconds(m_reportDelayMs);
}

void ProgressTracker::startDelay(std::int64_t delayMs)
{
    // The delay is set before reporting, since both reports test it: with 0 they go out at once,
    // otherwise the progress is dropped and the text waits for a report after the delay.
    m_reportDelayMs = delayMs;
    m_delayStart = std::chrono::steady_clock::now();
    report();
    reportText();
}

void ProgressTracker::cancel()
{
    if (m_cancelFlag)
        m_cancelFlag->exchange(true);
}

void ProgressTracker::resetCancel()
{
    if (m_cancelFlag)
        m_cancelFlag->exchange(false);
}

bool ProgressTracker::isCancelled() const
{
    return ::isCancelled(m_cancelFlag);
}

namespace {

class StageScope
{
public:
    explicit StageScope(ProgressTracker &tracker, std::uint64_t steps) : m_tracker(tracker)
    {
        m_tracker.pushStage(steps, 0);
    }
    ~StageScope() { m_tracker.popStage(); }
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;

private:
    ProgressTracker &m_tracker;
};

} // namespace

void ProgressTracker::runSteps(ProgressTracker *tracker, const std::vector<std::function<void()>> &steps)
{
    if (!tracker) {
        for (const auto &step : steps)
            step();
        return;
    }
    // The scope closes the stage during unwinding too. The advance after the last step changes
    // nothing, because advance stops one short of the end, so the scope's popStage reports the
    // completion.
    StageScope scope(*tracker, steps.size());
    for (const auto &step : steps) {
        step();
        tracker->advance(1);
    }
}
