#pragma once
// Rich text as word processors write it, for the RTF tests and the fuzz seeds: the
// small editor's shape (one font table entry per font, \pntext bullets, \lang and
// spacing words we do not model) and the big word processor's shape (panose, style
// sheet, list tables with \ls and \listtext, fields, bookmarks, theme data).

namespace ovaro::test {

// Paragraphs: plain/bold/italic/underline/strike; red 16 pt; centred with \'e9 and
// \u8364?; two bullets; right-aligned blue.
inline constexpr const char kWordPadRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\lang9\\f0\\fs22 "
    "Plain \\b bold\\b0  and \\i italic\\i0 , \\ul underlined\\ulnone , \\strike struck\\strike0 .\\par\r\n"
    "\\cf1\\fs32 Red big\\cf0\\fs22\\par\r\n"
    "\\pard\\qc\\sa200\\sl276\\slmult1 Centred caf\\'e9 costs 5 \\u8364?\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\sa200"
    "\\sl276\\slmult1 First item\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Second item\\par\r\n"
    "\\pard\\qr\\sa200\\sl276\\slmult1\\cf2 Right blue\\cf0\\par\r\n"
    "}\r\n";

// Paragraphs: blue 14 pt Calibri heading; two \ls1 bullets; one \ls2 decimal item;
// a justified paragraph with indents, spacing and a hyperlink field.
inline constexpr const char kWordRtf[] =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch0\\stshfloch0\\stshfhich0"
    "\\stshfbi0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose "
    "02020603050405020304}Times New Roman;}{\\f3\\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}"
    "Symbol;}{\\f37\\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0"
    "\\itap0 \\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 \\fs24\\lang1033\\langfe1033\\cgrid"
    "\\langnp1033\\langfenp1033 \\snext0 \\sqformat \\spriority0 Normal;}}\r\n"
    "{\\*\\listtable{\\list\\listtemplateid-1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0"
    "\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid67698689"
    "\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fbias0 \\fi-360\\li720\\lin720 }{\\listlevel\\levelnfc4\\levelnfcn4"
    "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\lvltentative\\levelspace0\\levelindent0{\\leveltext"
    "\\leveltemplateid67698691\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440\\lin1440 }{\\listname ;}"
    "\\listid1}\r\n"
    "{\\list\\listtemplateid2\\listhybrid{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0\\levelfollow0"
    "\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720"
    "\\lin720 }{\\listname ;}\\listid2}}\r\n"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2"
    "\\listoverridecount0\\ls2}}\r\n"
    "{\\info{\\title Sample}{\\author Someone}{\\creatim\\yr2020\\mo1\\dy2\\hr3\\min4}}\r\n"
    "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\gutter0\\ltrsect\r\n"
    "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0"
    "\\lin0\\itap0 \\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 \\fs24\\lang1033\\langfe1033\\cgrid "
    "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f37\\fs28\\cf2 Word heading}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
    "\\f37\\par }\r\n"
    "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f3\\fs24\\loch\\af3\\hich\\af3\\dbch\\af0"
    " \\'b7\\tab}\\pard \\ltrpar\\ql \\fi-360\\li720\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\ls1"
    "\\adjustright\\rin0\\lin720\\itap0 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 Bullet one}{\\rtlch\\fcs1 \\af0 "
    "\\ltrch\\fcs0 \\par }\r\n"
    "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f3\\fs24 \\'b7\\tab}{\\rtlch\\fcs1 \\af0 "
    "\\ltrch\\fcs0 Bullet two}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\par }\r\n"
    "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\fs24 1.\\tab}\\pard \\ltrpar\\ql "
    "\\fi-360\\li720\\ri0\\widctlpar\\ls2\\adjustright\\rin0\\lin720\\itap0 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
    "Numbered one}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\par }\r\n"
    "\\pard \\ltrpar\\qj \\li360\\ri720\\widctlpar\\sb120\\sa240 {\\field{\\*\\fldinst {HYPERLINK "
    "\"http://example.com/\"}}{\\fldrslt {\\ul\\cf2 link text}}} and {\\*\\bkmkstart here}tail"
    "{\\*\\bkmkend here}\\par\r\n"
    "{\\*\\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f}\r\n"
    "}\r\n";

// \'hh through the code pages of \ansicpg and of the fonts' \fcharset: Czech (1250
// document), Russian (204), Greek (161), Turkish (162), Baltic (186), Western (0).
inline constexpr const char kCodePagesRtf[] =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}{\\f1\\fnil\\fcharset204 "
    "Arial CYR;}{\\f2\\fnil\\fcharset161 Arial Greek;}{\\f3\\fnil\\fcharset162 Arial TUR;}"
    "{\\f4\\fnil\\fcharset186 Arial Baltic;}{\\f5\\fnil\\fcharset0 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 \\'8a\\'e8\\'f8 \\f1\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f2\\'e1\\'e2 "
    "\\f3\\'d0\\'fe \\f4\\'c0\\'fe \\f5\\'80\\'9c\\par\r\n"
    "}\r\n";

// Picture, style sheet and document information the codec reads past but a component
// must keep byte for byte.
inline constexpr const char kUnmodelledRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}{\\stylesheet{\\s1 Heading;}}"
    "{\\info{\\title Kept}}\\viewkind4\\uc1\\pard\\s1\\f0\\fs16 Text {\\pict\\pngblip\\picw1\\pich1 "
    "89504e470d0a1a0a}\\tx720\\sl360 after\\par\r\n}\r\n";

}  // namespace ovaro::test
