#pragma once

namespace Scheduling {
} // namespace Scheduling
