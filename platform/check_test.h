// Hooks of the clearance-check engine for tests only.
#pragma once

#include <cstdint>

extern "C" {

// Makes every call of LayCheck from now on return the given result (-2 or
// -3) before it reads anything; 0 switches it off.
void CHK_FailForTests(int32_t result);

}  // extern "C"
