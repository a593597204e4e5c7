// Text output of the core: the driver's own glyph drawing on 1-bit pages
// (pixel by pixel through a grey level's halftone tile) and what text adds
// to the draw-area records.
#pragma once

#include "graphics/core/device_block.h"

// TRUE when the driver drew the text itself; FALSE (nothing drawn) when the
// engine must: another mix, a brush of unknown grey, a glyph without bitmap.
BOOL ColorTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// Check pass (draw FALSE): TRUE when every glyph has a bitmap. Draw pass:
// every glyph drawn in `gray`. FALSE without a string.
BOOL DrawTextOut(SURFOBJ* pso, STROBJ* pstro, CLIPOBJ* pco, BYTE gray, BOOL draw);
BOOL CheckGlyphPos(const GLYPHPOS* pos);
void DrawCharacter(SURFOBJ* pso, CLIPOBJ* pco, const GLYPHPOS* pos, BYTE gray);
// Records the text's drawn area; FALSE when an argument or, during an
// enumeration, a glyph bitmap is missing.
BOOL GetDrawArea(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco);
