#pragma once

#include "media_sync/media/video_reader.h"
#include "talvik_core/core/image.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

// Plays a clip for a media preview: a decoder thread decodes the frame at the
// current position, hands it to the frame callback, moves the position on by
// one frame interval (or by the time the frame took, when decoding is slower
// than the clip) and sleeps for the rest of the interval. The player draws
// nothing itself.
//
// The callback runs on the decoder thread. It receives every decoded frame
// with its own timestamp, (position, null image) for a frame that could not
// be decoded, and the end marker (endTimestamp, null image) when playback
// reaches the end, which is sent with the player's lock held: the callback
// must not call back into the player then. The image refers to the reader's
// buffers and is valid only during the call.
class MediaPlayer
{
public:
    using FrameCallback = DecodedFrameCallback;
    static constexpr qint64 endTimestamp = std::numeric_limits<qint64>::max();
    // A preview shows a small picture and skips the frames it cannot keep up
    // with: its decoder keeps few pictures of the clip's own size in flight
    // (two threads for a 4K clip, ten for HD).
    static constexpr qint64 pictureBudget = qint64(32) << 20;

    MediaPlayer() = default;
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer &) = delete;
    MediaPlayer &operator=(const MediaPlayer &) = delete;

    // Stops a running clip, opens the path and starts the decoder thread,
    // which shows the frame at 0 and waits. False when the clip does not
    // open; then no thread runs. The callback must not be empty.
    bool open(const QString &path, FrameCallback callback);
    void close();

    // A negative width or height means the clip's own size; keepAspect
    // fits the clip's aspect ratio into the size.
    void setOutputSize(QSize size, bool keepAspect = true);
    void play();
    void pause();
    void seek(qint64 positionMs);
    void stepForward(qint64 ms);
    void stepBackward(qint64 ms);

    bool isPaused() const { return m_paused.load(); }
    // The open decoder's threads; 0 while nothing is open.
    int decoderThreads() const { return m_reader.decoderThreads(); }
    qint64 durationMs() const;
    qint64 position() const;
    // 1000 / frame rate; 0 for a clip without a usable rate, which is shown
    // once per request instead of being paced.
    qint64 frameIntervalMs() const;

    // The size handed to the decoder for a requested size.
    static QSize effectiveSize(QSize requested, bool keepAspect, double aspect);
    // The interval of a frame rate, in whole milliseconds; 0 when the rate
    // gives none.
    static qint64 frameIntervalFor(double framesPerSecond);

private:
    void run();
    // Under m_mutex.
    void wakeLocked();
    void wake();
    void stopThread();

    VideoReader m_reader;
    FrameCallback m_callback;
    QSize m_requestedSize{-1, -1};
    bool m_keepAspect = true;
    QSize m_effectiveSize{-1, -1};
    bool m_sizeChanged = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    // Counts the requests that want a new pass (play, seek, steps, size,
    // close). The thread waits until it moves, so a request made while a
    // pass runs, or before the thread first waits, is never lost.
    quint64 m_requests = 0;
    std::atomic<bool> m_paused{true};
    std::atomic<bool> m_stop{false};
    double m_aspect = 1.0;
    qint64 m_position = 0;
    qint64 m_lastShown = -1;
    qint64 m_frameInterval = 0;
    qint64 m_duration = 0;
};
