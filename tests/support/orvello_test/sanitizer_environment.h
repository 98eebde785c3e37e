#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace OrvelloTest {

// A program that a test starts (the application itself) is no test program:
// it carries none of the sanitizer settings that the test mains compile in
// (sanitizer_defaults.h). This hands it those of the build the test runs in:
// under AddressSanitizer its options and LeakSanitizer's suppressions
// (tests/support/lsan.supp), under ThreadSanitizer its options and
// suppressions (orvello_test/sanitizer_options.h, tests/support/tsan.supp;
// neither with ORVELLO_TSAN_ALL_REPORTS=1, as for the test programs), under
// UBSan its suppressions (tests/support/ubsan.supp).
// What the environment already sets stays: its options come after the test
// programs' and win, apart from the suppressions, which the lists replace.
// The lists are written into the folder, which must outlive
// the program; without a sanitizer nothing changes. False when a list cannot
// be written.
bool addSanitizerSettings(QProcessEnvironment &environment, const QString &folder);

} // namespace OrvelloTest
