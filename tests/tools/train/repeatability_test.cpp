// What could make another machine train other bytes from the same fonts and
// options: the C library's transcendental functions.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

// The C library's exponentials, logarithms, powers, sines and cosines may round
// their last bit otherwise on another processor (glibc takes other code paths
// where the processor has fused multiply-add) or in another version; the
// trainer calls none of them.
TEST(Repeatability, TrainerCallsNoTranscendentalFunctionOfTheCLibrary) {
  std::string strListing;
  if (std::FILE *pPipe = popen(
          "nm -D --undefined-only " GLYRA_TRAIN_EXE " 2>/dev/null", "r")) {
    char sz[512];
    while (std::fgets(sz, sizeof(sz), pPipe))
      strListing += sz;
    pclose(pPipe);
  }
  std::set<std::string> setImports;
  std::istringstream in(strListing);
  std::string strLine;
  while (std::getline(in, strLine)) {
    std::string strName = strLine.substr(strLine.find_last_of(' ') + 1);
    setImports.insert(strName.substr(0, strName.find('@')));
  }
  if (!setImports.count("FT_Load_Glyph"))
    GTEST_SKIP() << "nm does not list the trainer's imports";
  for (const char *psz :
       {"exp",   "exp2", "exp10", "expm1",  "log",    "log2", "log10",
        "log1p", "pow",  "sin",   "cos",    "sincos", "tan",  "asin",
        "acos",  "atan", "atan2", "sinh",   "cosh",   "tanh", "erf",
        "erfc",  "cbrt", "hypot", "lgamma", "tgamma"})
    for (const std::string &strName :
         {std::string(psz), std::string(psz) + "f"})
      EXPECT_EQ(setImports.count(strName), 0u) << strName;
}
