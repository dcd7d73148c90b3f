// The Windows API as the platform layer includes it.  Private to platform/
// (and its tests).
//
// <windows.h> names many functions as macros (DeleteFile stands for
// DeleteFileA or DeleteFileW); the ones that share a name with a function
// of this layer are undone here, so that a file that includes both sees
// the same names as one that does not.  Calls to the system name the W
// function itself.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateFile
#undef DeleteFile
#undef RemoveDirectory
#undef WriteProfileString
