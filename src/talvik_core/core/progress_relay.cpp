#include "talvik_core/core/progress_relay.h"

ProgressRelay::ProgressRelay(ProgressTracker *shown)
    : m_shown(shown), m_work(&ProgressRelay::takeProgress, &ProgressRelay::takeText, this)
{
    if (!m_shown)
        return;
    m_work.setCancelFlag(m_shown->cancelFlag());
    // The work starts from the text shown, so that its first report does
    // not blank it.
    m_work.setTextSuppressed(true);
    m_work.setTitle(m_shown->title());
    m_work.setDetail(m_shown->detail());
    m_work.setTextSuppressed(false);
    m_shown->pushDefaultStage(0);
}

ProgressRelay::~ProgressRelay()
{
    if (!m_shown)
        return;
    pass();
    m_shown->popStage();
}

void ProgressRelay::takeProgress(std::uint64_t done, std::uint64_t total, void *relay)
{
    auto *self = static_cast<ProgressRelay *>(relay);
    // Only a stage of unknown length counts; the others' reports are the
    // ends of stages, which the shown stage has no use for.
    if (total != 0)
        return;
    const std::lock_guard lock(self->m_mutex);
    // A stage opened after another closed counts from 0 again.
    self->m_counted += done >= self->m_lastPosition ? done - self->m_lastPosition : done;
    self->m_lastPosition = done;
}

void ProgressRelay::takeText(const QString *title, const QString *detail, void *relay)
{
    auto *self = static_cast<ProgressRelay *>(relay);
    const std::lock_guard lock(self->m_mutex);
    self->m_text.emplace(title ? *title : QString(), detail ? *detail : QString());
}

void ProgressRelay::pass()
{
    if (!m_shown)
        return;
    std::uint64_t counted = 0;
    std::optional<std::pair<QString, QString>> text;
    {
        const std::lock_guard lock(m_mutex);
        counted = m_counted;
        text = std::exchange(m_text, std::nullopt);
    }
    if (text && (text->first != m_shown->title() || text->second != m_shown->detail())) {
        m_shown->setTitle(text->first);
        m_shown->setDetail(text->second);
    }
    if (counted > m_passed) {
        m_shown->advance(counted - m_passed);
        m_passed = counted;
    } else {
        // A report held back by the delay goes out once it has passed.
        m_shown->report();
    }
}
