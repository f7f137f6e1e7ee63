// Hooks of the clearance-check engine for tests only.
#pragma once

#include <cstdint>

extern "C" {

// Makes the next calls of LayCheck fail with the given result (-2 or -3)
// before they read anything; 0 switches it off.
void CHK_FailForTests(int32_t result);

}  // extern "C"
