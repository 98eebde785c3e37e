#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Values that the build supplies from its secrets file (kept outside git).
// A build without that file carries development values: the features that
// need the real ones say so at start-up rather than failing later in silence.
namespace Os::BuildSecrets {

QByteArray controllerSaltOne(); // 15 bytes
QByteArray controllerSaltTwo(); // 15 bytes
QString mailgunApiKey();
QString mailgunDomain();
QString mailgunHost();
// Where the feedback form sends; empty without the secrets file.
QString feedbackRecipient();

bool controllerSaltsAreDevelopment();
bool mailgunIsDevelopment();
// The delivery credentials or the recipient are missing.
bool feedbackIsDevelopment();

// One line per feature that cannot work with the values this build carries.
QStringList developmentWarnings();

} // namespace Os::BuildSecrets
