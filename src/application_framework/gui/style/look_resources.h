#pragma once

// The look's resources: palette files, theme pictures and the popover's
// frame, in a light and a dark variant. They are reached through the "qnta"
// search path, which the application points at ":/light" then ":/"; the
// framework points it there itself when nobody has, so that the style also
// finds them in programs without the application.

namespace Tamsel {

// Registers the resources and the search path; cheap to call again.
void initialiseLookResources();

} // namespace Tamsel
