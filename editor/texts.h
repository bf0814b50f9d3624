#pragma once
// The editor's texts, as the Shift-JIS bytes the screen shows.

namespace patedit::texts {

inline constexpr const char* kArrow = "\x81\xa9";  // ←

// The status panel: rows 7-13 with their number, then the key help.
inline constexpr const char* kX = "  X   = %2d";
inline constexpr const char* kY = "  Y   = %2d";
inline constexpr const char* kStyle = "STYLE = %2d";
inline constexpr const char* kColor = "COLOR = %2d";
inline constexpr const char* kHereColor = "HereCOLOR=%2d";
inline constexpr const char* kHereStyle = "HereSTYLE=%2d";
inline constexpr const char* kHelp[] = {
    "1~\\,Q~E",                                      // 1 to yen, Q to E:
    "  = \xb6\xd7\xb0\x95\xcf\x8d\x58",              //   = ｶﾗｰ変更 (change colour)
    "Z = \xbd\xc0\xb2\xd9\x95\xcf\x8d\x58",          // Z = ｽﾀｲﾙ変更 (change style)
    "R = \x8f\xc1\x82\xb5\xba\xde\xd1",              // R = 消しｺﾞﾑ (eraser)
    "D = \x92\x8a\x8f\x6f",                          // D = 抽出 (pick up)
    "C = \xb5\xb0\xd9\xb8\xd8\xb1",                  // C = ｵｰﾙｸﾘｱ (clear all)
    "F = \xb5\xb0\xd9\xcc\xa8\xd9",                  // F = ｵｰﾙﾌｨﾙ (fill all)
    "S = SAVE",
    "L = LOAD",
};

// Confirmation prompts.
inline constexpr const char* kClearAsk = "\x8f\xc1\x82\xb5\x82\xdc\x82\xb7\x82\xa9?";  // 消しますか?
inline constexpr const char* kClearYesNo = " Y / N ";
inline constexpr const char* kFillAsk[] = {
    "\x8c\xbb\x8d\xdd\x82\xcc\x83\x4a\x83\x89\x81\x5b\x82\xc6",  // 現在のカラーと
    "\x83\x58\x83\x5e\x83\x43\x83\x8b\x82\xc5",                  // スタイルで
    "\x93\x68\x82\xe8\x92\xd7\x82\xb5\x82\xdc\x82\xb7",          // 塗り潰します
};
inline constexpr const char* kYesNo = "Y / N";
inline constexpr const char* kSaveAsk = "SAVE??";
inline constexpr const char* kLoadAsk = "LOAD??";
inline constexpr const char* kFilename = "filename??";

// Failure messages.
inline constexpr const char* kNoFile = "NO FILE";
inline constexpr const char* kMismatch = "FILE missmach";
inline constexpr const char* kSaveError = "SAVE ERROR";

// Why SAVE ERROR, in words beside the screen (UTF-8): the file named is kept as it is.
inline constexpr const char* kNotAPattern =
    "SAVE ERROR: the file is not a pattern file (FILE missmach), so it is not saved over";
inline constexpr const char* kChangedSinceLoad =
    "SAVE ERROR: changed since it was loaded: save again to replace it";
inline constexpr const char* kChangedSinceSave =
    "SAVE ERROR: changed since it was saved: save again to replace it";

// Ctrl+R with no kept pattern to bring back (UTF-8, beside the screen).
inline constexpr const char* kNothingKept = "no unsaved pattern is kept";
// Ctrl+R when what is kept cannot be read as a kept pattern (cut short, written over).
inline constexpr const char* kKeptDamaged =
    "the unsaved pattern kept is damaged, so it is not brought back; it stays until a later"
    " end with unsaved changes replaces it";

}  // namespace patedit::texts
