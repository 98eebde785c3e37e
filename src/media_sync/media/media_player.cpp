/*
 * Runs one decoder thread per open clip, which turns a shared position into a series of callbacks.
 * Callers change the position, the requested size or the pause flag and, where a new pass is
 * wanted, raise a request counter; run() copies that state under the mutex, decodes without it,
 * then takes it again to advance and sleep. The reader and the callback are used by the thread
 * without a lock, so they are replaced only after stopThread() has joined it.
 */
#include "media_sync/media/media_player.h"

#include "os/heap_retention.h"
#include "talvik_core/core/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

MediaPlayer::~MediaPlayer()
{
    close();
}

QSize MediaPlayer::effectiveSize(QSize requested, bool keepAspect, double aspect)
{
    // With an aspect of 16:9, a request of 400x100 is wider than the clip and gives 177x100, while
    // 100x100 is narrower and gives 100x56. Fractions are cut off.
    const int w = requested.width();
    const int h = requested.height();
    if (!keepAspect || w < 0 || h < 0)
        return requested;
    if (h > 0 && aspect < double(w) / double(h))
        return QSize(int(aspect * h), h);
    return QSize(w, aspect > 0 ? int(w / aspect) : h);
}

qint64 MediaPlayer::frameIntervalFor(double framesPerSecond)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative rates. A rate of 29.97 gives 33 ms.
    if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond))
        return 0;
    // A rate above 1000 frames per second still needs some pacing.
    return std::max<qint64>(1, qint64(1000.0 / framesPerSecond));
}

bool MediaPlayer::open(const QString &path, FrameCallback callback)
{
    stopThread();
    m_reader.close();
    {
        std::lock_guard lock(m_mutex);
        m_duration = 0;
        m_position = 0;
        m_lastShown = -1;
    }
    m_paused = true;
    // Cleared only after the old thread is joined; left set, it would end the new thread before
    // its first pass.
    m_stop = false;
    m_callback = std::move(callback);
    m_reader.setPictureBudget(pictureBudget);
    if (!m_callback || !m_reader.open(path))
        return false;
    const QSize size = m_reader.frameSize();
    {
        std::lock_guard lock(m_mutex);
        m_frameInterval = frameIntervalFor(m_reader.frameRate());
        m_duration = m_reader.durationMs();
        m_aspect = size.height() > 0 ? double(size.width()) / double(size.height()) : 1.0;
        m_sizeChanged = true;
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &error) {
        m_reader.close();
        throw std::system_error(error.code(), "thread constructor failed");
    }
    return true;
}

void MediaPlayer::close()
{
    // Asked before the reader is closed, since afterwards the answer would be lost.
    const bool wasOpen = m_reader.isOpen();
    stopThread();
    m_reader.close();
    // The decoder's threads freed their buffers into the heap's arenas.
    if (wasOpen)
        Os::returnFreedHeap();
    std::lock_guard lock(m_mutex);
    m_duration = 0;
}

void MediaPlayer::stopThread()
{
    // Not joinable means never started or already joined, so closing twice is harmless.
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // Takes the mutex after the flag is set, so the stop cannot slip in between the thread's check
    // of its condition and its sleep.
    wake();
    m_thread.join();
}

void MediaPlayer::setOutputSize(QSize size, bool keepAspect)
{
    std::lock_guard lock(m_mutex);
    m_requestedSize = size;
    m_keepAspect = keepAspect;
    m_sizeChanged = true;
}

void MediaPlayer::play()
{
    m_paused = false;
    wake();
}

void MediaPlayer::pause()
{
    // Wakes nobody: a thread sleeping between frames still shows the position it has advanced to,
    // then waits.
    m_paused = true;
}

void MediaPlayer::seek(qint64 positionMs)
{
    std::lock_guard lock(m_mutex);
    m_position = positionMs;
    wakeLocked();
}

void MediaPlayer::stepForward(qint64 ms)
{
    std::lock_guard lock(m_mutex);
    m_position += ms;
    wakeLocked();
}

void MediaPlayer::stepBackward(qint64 ms)
{
    std::lock_guard lock(m_mutex);
    m_position = std::max<qint64>(0, m_position - ms);
    wakeLocked();
}

qint64 MediaPlayer::durationMs() const
{
    std::lock_guard lock(m_mutex);
    return m_duration;
}

qint64 MediaPlayer::position() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}

qint64 MediaPlayer::frameIntervalMs() const
{
    std::lock_guard lock(m_mutex);
    return m_frameInterval;
}

void MediaPlayer::wakeLocked()
{
    ++m_requests;
    m_wakeUp.notify_all();
}

void MediaPlayer::wake()
{
    std::lock_guard lock(m_mutex);
    wakeLocked();
}

void MediaPlayer::run()
{
    while (!m_stop) {
        const qint64 start = millisecondsSinceBoot();
        qint64 position = 0;
        qint64 duration = 0;
        QSize size;
        quint64 seen = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_sizeChanged) {
                m_effectiveSize = effectiveSize(m_requestedSize, m_keepAspect, m_aspect);
                m_sizeChanged = false;
            }
            position = m_position;
            duration = m_duration;
            size = m_effectiveSize;
            // Read under the same lock as the position, so any later request differs from it and
            // ends the wait below at once.
            seen = m_requests;
        }

        if (position < duration && !m_reader.decodeAt(position, size, m_callback))
            m_callback(position, Image());

        std::unique_lock lock(m_mutex);
        m_lastShown = position;
        qint64 elapsed = 0;
        qint64 next = m_position;
        if (!m_paused) {
            elapsed = millisecondsSinceBoot() - start;
            if (m_position != position) {
                // Sought or stepped while this pass ran: the new position is
                // the next frame to show, not a start to advance from.
                next = m_position;
            } else if (m_frameInterval > 0) {
                // At a 40 ms interval, a pass of 15 ms advances by 40 and sleeps 25; one of 70 ms
                // advances by 70 and does not sleep.
                m_position += std::max(m_frameInterval, elapsed);
                next = m_position;
            } else {
                // No rate to pace by: the frame is shown once and playing
                // ends there.
                next = m_duration;
            }
        }
        if (next >= m_duration || m_lastShown >= m_duration) {
            m_paused = true;
            m_callback(endTimestamp, Image());
        }
        if (m_stop)
            break;
        const auto asked = [&] { return m_stop.load() || m_requests != seen; };
        if (m_paused)
            m_wakeUp.wait(lock, asked);
        else if (elapsed < m_frameInterval)
            m_wakeUp.wait_for(lock, std::chrono::milliseconds(m_frameInterval - elapsed), asked);
    }
}
