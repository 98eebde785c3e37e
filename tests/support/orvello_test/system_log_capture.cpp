#include "orvello_test/system_log_capture.h"

#include "os/system_log.h"

#include <gtest/gtest.h>

namespace OrvelloTest {

std::string capturedSystemLog(const std::function<void()> &action)
{
    const Os::SystemLog::StderrCopy previous = Os::SystemLog::stderrCopy();
    Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
    testing::internal::CaptureStderr();
    // Restores the copy mode and ends the capture also when the action throws.
    struct Restore
    {
        Os::SystemLog::StderrCopy mode;
        std::string *text;
        ~Restore()
        {
            *text = testing::internal::GetCapturedStderr();
            Os::SystemLog::setStderrCopy(mode);
        }
    };
    std::string text;
    {
        Restore restore{previous, &text};
        action();
    }
    return text;
}

} // namespace OrvelloTest
