#pragma once
// Small text tests on single NC blocks and words: comments, brackets, tool
// changes, feed and speed words, and the number texts of conversational words.
// The window argument carries the active document window's type and settings.
//
// Positions are counted from 1, indices from 0, as each test says. A block is
// one line without its line end. Upper-casing is that of Windows-1252; nothing
// depends on the process locale.

#include <string_view>

#include "ncwords/NcWordContext.h"

// --- Comment tests ---------------------------------------------------------

// The block is a comment block: after an N word, digits and blanks the first
// significant character is a starter. starters " " (one blank) means the
// window's starters. Conversational windows use ';' only; text and APT: false.
bool IsCommentBlock(std::string_view block, std::string_view starters, const NcWordContext& window);

// The first character that is not a blank is one of starters (a blank that is
// itself a starter counts at once). Empty or all-blank text: false.
bool StartsWithCommentChar(std::string_view text, std::string_view starters);

// The line holds nothing but comments. G-code: starters " " means the fixed set
// "(%;:@"; a '(' comment ends at ')', other comments run to the end; a line that
// begins with CR is false, an empty line true. Conversational: ';' before any
// letter other than N. Other kinds: false.
bool IsCommentOnlyLine(std::string_view line, ProgramKind kind, std::string_view starters);

// A comment starts before block[index] (a ')' does not end it here): G-code by
// the window's starters, conversational by ';', other kinds false.
bool IsAfterCommentStart(std::string_view block, int index, const NcWordContext& window);

// The characters before position (counted from 1; the first one examined is at
// index position - 2) lie in a comment. G-code: walking back, a starter before a
// ')' (a ')' right before the position is passed over). APT CL: a PPRINT, else
// "$$", else REMARK begins before position. Conversational: a ';' before it.
bool IsPosInComment(std::string_view starters, std::string_view block, int position, ProgramKind kind);

// Among the characters before position (counted from 1) the numbers of '[' and
// ']' differ.
bool IsInsideBrackets(std::string_view block, int position);

// --- Tool, feed and speed tests --------------------------------------------

// The change letter at position (from 1) is a tool change: any number (window
// tool number -1) needs a digit after the letter; otherwise the digits after it
// must read as the window's tool number.
bool IsToolChangeWordAt(std::string_view block, int position, const NcWordContext& window);

// Tool change by the first occurrence of the letter (case-sensitive), not after a
// comment start; conversational: TOOL ... CALL. Comment blocks never are.
bool IsToolChangeLine(const NcWordContext& window, std::string_view block);

// Tool change by any occurrence of the letter outside comments and brackets,
// none after a G65/G66 of the block; APT: LOADTL not after PPRINT, "$$" or
// REMARK; conversational: TOOL CALL not after ';'.
bool IsToolChangeBlock(std::string_view block, const NcWordContext& window);

// A feed word " F" followed by a digit, '.' or '+', or an FMAX / F MAX.
bool BlockHasFeedWord(const NcWordContext& window, std::string_view block);

// A speed word " S" followed by a digit, '.' or '+' whose blank lies at or after
// the window's caret column minus 3 (positions from 1).
bool BlockHasSpeedWord(const NcWordContext& window, std::string_view block);

// "CYCL" or "cycl" occurs in text.
bool HasCycleKeyword(std::string_view text);

// --- Text and number helpers -----------------------------------------------

// Position (from 1) of the first sub in text at or after position start (0 or
// less counts as 1); 0 when there is none or start is not before the last
// character of text.
int FindTextFrom(int start, std::string_view text, std::string_view sub);

// Characters after the last separator in text, 0 when there is none. Pass '.'
// or the user's decimal separator (forms take it from their locale).
int CountDecimals(std::string_view text, char separator);

// The whole text is a decimal number with '.' as the point (blanks around it
// allowed). ParseFloatDot stores it; on failure value is left unchanged.
bool IsFloatDot(std::string_view text);
bool ParseFloatDot(std::string_view text, double& value);

// "n.m": for a text longer than 2 characters holding a '.', first = the integer
// before the first '.', second = the integer after it. False when either is no
// integer (first may already be written then).
bool SplitDottedNumber(std::string_view text, int& first, int& second);

// Splits a conversational word into its letters (upper-cased) and its number
// (digits, '+', '-', '.'). With two or more letters a leading I means
// incremental; then "PA" becomes '*' (polar) and "PR" '&'. letter = the first
// remaining letter. False when either part is empty or the number does not
// convert. 'IX-10.5' gives 'X', -10.5, hasPoint, incremental.
bool SplitWordLettersNumber(std::string_view word, double& value, char& letter, bool& hasPoint,
                            bool& incremental, bool& polar);
