/*
 * Fills a fresh ReseqOptions from one window's stored settings, handing each value on as the
 * getters return it; only the start block is converted.
 */
#include "textops/ReseqSettings.h"

#include "settings/RegData.h"

namespace textops {

ReseqOptions ReseqOptionsFromSettings(const RegData& reg, const SettingsWindow* w) {
  ReseqOptions o;
  o.increment = reg.GetReseqInfo0(w);
  o.start = reg.GetReseqInfo1(w);
  const int startBlock = reg.GetReseqInfo2(w);
  o.firstLine = startBlock >= 2 ? startBlock - 1 : 0;
  o.lastLine = -1;
  o.digits = reg.GetReseqInfo3(w);
  o.every = reg.GetReseqInfo4(w);
  o.suppressZeros = reg.GetReseqInfo5(w);
  o.noComments = reg.GetReseqInfo6(w);
  o.blankAfter = reg.GetReseqInfo7(w);
  o.noEmpty = reg.GetReseqInfo8(w);
  o.toolChangesOnly = reg.GetReseqInfo9(w);
  o.skipListed = reg.GetReseqInfo10(w);
  o.currentOnly = reg.GetReseqInfo11(w);
  o.letterList = reg.GetReseqCharList(w);
  o.macroOpts = reg.GetMacroOpts(w);
  // The backplotter's "ForceLatheMode" of the document's option set.
  if (auto section = reg.Ebo().SectionFor(w)) o.lathe = reg.Ebo().Ini().ReadBool(*section, "ForceLatheMode", false);
  // withoutN, removeOnly and checkReferences still hold their default false here.
  return o;
}

}  // namespace textops
