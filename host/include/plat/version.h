// File version information: the version resource of a module file, read
// without loading the module, and the queries into a copy of it.
#pragma once

#include "plat/types.h"

// The fixed part of a version resource (the value of the query "\").
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
constexpr DWORD VS_FF_DEBUG = 0x01;
constexpr DWORD VS_FF_PRERELEASE = 0x02;
constexpr DWORD VS_FF_PATCHED = 0x04;
constexpr DWORD VS_FF_PRIVATEBUILD = 0x08;
constexpr DWORD VS_FF_INFOINFERRED = 0x10;
constexpr DWORD VS_FF_SPECIALBUILD = 0x20;
constexpr DWORD VOS_UNKNOWN = 0x00000000;
constexpr DWORD VOS_NT = 0x00040000;
constexpr DWORD VOS__WINDOWS32 = 0x00000004;
constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
constexpr DWORD VFT_UNKNOWN = 0;
constexpr DWORD VFT_APP = 1;
constexpr DWORD VFT_DLL = 2;
constexpr DWORD VFT_DRV = 3;
constexpr DWORD VFT2_DRV_PRINTER = 1;

// The size of the file's version resource in bytes, 0 when there is none
// (ERROR_FILE_NOT_FOUND: no such file; ERROR_BAD_FORMAT: not a module file;
// ERROR_RESOURCE_DATA_NOT_FOUND: a module without resources;
// ERROR_RESOURCE_TYPE_NOT_FOUND: resources but no version resource).
// A file name without a directory is looked up in the system directory; a
// module's platform name ("X.DLL") stands for its shared library. *handle, when
// given, is set to 0.
Q7_PLATFORM_API DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the version resource into data. A buffer smaller than the resource
// gets nothing and the call fails with ERROR_INSUFFICIENT_BUFFER: a cut copy
// would hold lengths that point past its end. The handle argument is ignored.
Q7_PLATFORM_API BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Finds a value in a copy made by GetFileVersionInfoW: "\" gives the
// VS_FIXEDFILEINFO (*length 52), "\VarFileInfo\Translation" the array of
// language / code-page pairs (*length in bytes), "\StringFileInfo\<block>\<name>"
// the text (*length in characters with the terminator). Names compare without
// case. *buffer points into the block. A path that is not there, a node without
// a value, or a block whose lengths do not hold together gives FALSE.
Q7_PLATFORM_API BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
