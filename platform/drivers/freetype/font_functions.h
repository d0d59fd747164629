// The functions of FreeType and of fontconfig that the text code calls, one a line:
// FREETYPE(name) from libfreetype, FONTCONFIG(name) from libfontconfig. This list is all there
// is to write for a function newly called: font_libraries.h makes a pointer of each under the
// function's own name, and font_libraries.cpp finds a library's all when it is first needed.
// No include guard: read where FREETYPE and FONTCONFIG are defined.

FREETYPE(FT_Init_FreeType)
FREETYPE(FT_Done_FreeType)
FREETYPE(FT_New_Face)
FREETYPE(FT_Done_Face)
FREETYPE(FT_Set_Pixel_Sizes)
FREETYPE(FT_Select_Size)
FREETYPE(FT_Get_Char_Index)
FREETYPE(FT_Load_Glyph)
FREETYPE(FT_Render_Glyph)
FREETYPE(FT_Get_Sfnt_Table)

FONTCONFIG(FcInitLoadConfigAndFonts)
FONTCONFIG(FcConfigDestroy)
FONTCONFIG(FcConfigSubstitute)
FONTCONFIG(FcDefaultSubstitute)
FONTCONFIG(FcFontMatch)
FONTCONFIG(FcPatternCreate)
FONTCONFIG(FcPatternDestroy)
FONTCONFIG(FcPatternAddString)
FONTCONFIG(FcPatternAddBool)
FONTCONFIG(FcPatternGetString)
FONTCONFIG(FcPatternGetInteger)
