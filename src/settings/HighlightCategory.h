#pragma once
// The highlighting categories to which the user gives colours: syntax colour
// entry n ("CData" + n) belongs to category n. N words are sequence numbers
// (there is no N-word category).

enum HighlightCategory : int {
  hcComment = 0,
  hcToolChange,
  hcSeqNo,
  hcAWord, hcBWord, hcCWord, hcDWord, hcEWord, hcFWord, hcGWord, hcHWord, hcIWord, hcJWord,
  hcKWord, hcLWord, hcMWord,
  hcOWord, hcPWord, hcQWord, hcRWord, hcSWord, hcTWord, hcUWord, hcVWord, hcWWord, hcXWord,
  hcYWord, hcZWord,
  hcVariable,
  hcKeyword,
  hcFunction,
  kHighlightCategoryCount  // 31
};

// The token name of category n ("comment", "toolchange", "seqno", "aword" ...
// "zword", "variable", "keyword", "function"); "" outside 0-30.
const char* HighlightCategoryName(int n);
