/*
 * Turns the controller's callback logins into calls that wait and return the result; both wrappers
 * leave the waiting to answerOf().
 */
#include "orvello_test/login_answer.h"

#include "orvello_test/wait_until.h"

#include <memory>

namespace OrvelloTest {

namespace {

// Long past the node controller's own wait: only a fault leaves it unset.
constexpr int kAnswerWaitMs = 4 * NodeController::kLoginWaitMs;

template<typename Send>
int answerOf(Send send)
{
    // Shared with the callback, so an answer that comes after the timeout still has somewhere to
    // go. -1 means no answer yet, and is what a timeout returns.
    auto answer = std::make_shared<int>(-1);
    // A false return means there is no answer to wait for.
    if (!send([answer](int result) { *answer = result; }))
        return NodeController::NothingSent;
    waitUntil([&] { return *answer != -1; }, kAnswerWaitMs);
    return *answer;
}

} // namespace

int loginAnswer(NodeController &controller, const Forvane::NodeKey &key, const QString &userName,
                const QString &password)
{
    return answerOf([&](NodeController::LoginDone done) {
        return controller.login(key, userName, password, nullptr, std::move(done));
    });
}

int loginWithHashAnswer(NodeController &controller, const Forvane::NodeKey &key, const QString &userName,
                        const QByteArray &passwordHash)
{
    return answerOf([&](NodeController::LoginDone done) {
        return controller.loginWithHash(key, userName, passwordHash, nullptr, std::move(done));
    });
}

} // namespace OrvelloTest
