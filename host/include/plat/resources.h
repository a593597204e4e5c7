// Resources of a module: string tables and raw resources (bitmaps, icons,
// dialog templates) found by type, id and language, as a deliverable reads its
// own through its module handle. Resources are named by integer ids only.
#pragma once

#include "plat/types.h"

using HRSRC = HANDLE;

// An integer id passed where the platform takes a resource name or type.
#define MAKEINTRESOURCEW(id) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

// Languages (primary language | sublanguage << 10).
using LANGID = WORD;
constexpr LANGID LANG_NEUTRAL = 0x0000;
constexpr LANGID LANG_ENGLISH_US = 0x0409;
constexpr LANGID LANG_JAPANESE_JP = 0x0411;

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

// A NULL module is the program. Without a language the resource is taken in the
// neutral language, else in the machine's (Japanese), else in US English, else
// in the first language the module has it in. A name or type may be an integer
// id or its text form "#123"; other texts are not found.
Q7_PLATFORM_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// LANG_NEUTRAL asks for the order above; any other language only for itself.
Q7_PLATFORM_API HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language);
// The resource's data stays where the module holds it until the module is unloaded;
// LoadResource and LockResource both give its address; FreeResource does nothing
// and returns FALSE, as the platform's does.
Q7_PLATFORM_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
Q7_PLATFORM_API LPVOID LockResource(HGLOBAL data);
Q7_PLATFORM_API DWORD SizeofResource(HMODULE module, HRSRC resource);
Q7_PLATFORM_API BOOL FreeResource(HGLOBAL data);

// Copies string id of the module's string table, cut to size - 1 characters and
// terminated, and returns the characters copied; 0 for a string that is missing
// or empty (the buffer then holds an empty text). A size of 0 stores in
// *(LPCWSTR*)buffer the address of the module's own copy, which is not
// terminated, and returns its length.
Q7_PLATFORM_API INT LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, INT size);
// The same in the ANSI code page, in bytes; a cut never splits a character.
Q7_PLATFORM_API INT LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, INT size);
