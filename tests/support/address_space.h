#pragma once

#include <cstddef>

namespace zwirnel::testing {

// Limits the address space of this process to what it uses and room bytes
// more; false when it cannot.
bool LimitAddressSpace(size_t room);

}  // namespace zwirnel::testing
