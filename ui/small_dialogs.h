// The small modal dialogs the tree items open: the control dialog 101
// (output form), the About box 100 and the custom paper size dialog 115.
// Each gets the sheet's UiData as its creation parameter.
#pragma once

#include "plat/windows.h"

inline constexpr WORD kControlDialogTemplate = 101;
inline constexpr WORD kAboutDialogTemplate = 100;
inline constexpr WORD kCustomPaperDialogTemplate = 115;

INT_PTR KxControlButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR KxAboutButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR KxCustomPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
