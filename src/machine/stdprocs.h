// The standard procedures called by CSP.
#pragma once

// Runs standard procedure NUMBER for the CSP at AT, on the registers in REG;
// true when it was halt.
bool STANDARDPROC(int NUMBER, int AT);
