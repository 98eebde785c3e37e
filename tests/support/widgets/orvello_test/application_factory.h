#pragma once
// A widget test program whose code under test is itself the application
// object (an application base derived from QApplication) registers a factory
// at static initialisation; the test main then builds that object instead of
// a plain QApplication:
//     const OrvelloTest::ApplicationFactory factory([](int &argc, char **argv) { ... });
#include <QApplication>

#include <functional>
#include <memory>

namespace OrvelloTest {

using MakeApplication = std::function<std::unique_ptr<QApplication>(int &argc, char **argv)>;

class ApplicationFactory
{
public:
    explicit ApplicationFactory(MakeApplication make);
};

// The registered factory's application, or a plain QApplication.
std::unique_ptr<QApplication> makeApplication(int &argc, char **argv);

} // namespace OrvelloTest
