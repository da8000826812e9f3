/*
 * Reads the settings that apply to one window and pushes them into its editor view, then builds
 * the syntax colours unless the window is to show plain text. It finishes by storing the macro
 * options and requesting a repaint. It can be called again whenever settings change, since each
 * value is set outright.
 */
#include "editor/EditorSettings.h"

#include "editor/DocumentSchemes.h"
#include "editor/frmChild.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"
#include "settings/SchemeBuilder.h"

void ApplyEditorSettings(TMDIChild& child, const RegData& settings, bool textMode)
{
    SetTraceCode(10015);
    EditView& view = *child.text1View;
    const SettingsWindow* w = &child;
    // Style 1 is bold, 2 italic and 3 both; other values give the regular face.
    const int style = settings.GetFontStyle(w);
    const bool bold = style == 1 || style == 3;
    const bool italic = style == 2 || style == 3;
    view.SetEditorFont(QString::fromStdString(settings.GetFontName(w)), settings.GetFontSize(w), bold, italic);
    view.SetBackgroundColor(static_cast<uint32_t>(settings.GetColorB(w)));
    const uint32_t gutter = static_cast<uint32_t>(settings.GetInfoCols(w));
    view.SetGutterBackground(EditView::BookmarkBar, gutter);
    view.SetGutterBackground(EditView::LineNumberBar, gutter);
    view.SetGutterBackground(EditView::CustomBar, gutter);
    // Bits 1 and 4 switch something off, bits 2 and 8 switch something on. A value of 5 hides the
    // line numbers and stops the use of tabs, with drag and drop off and tabs not shown.
    const int opts = settings.GetEditOpts(w);
    view.SetGutterBarVisible(EditView::LineNumberBar, (opts & 1) == 0);
    view.SetDragDropEditing((opts & 2) != 0);
    int kinds = view.SpecialCharKinds();
    // Just the tab bit changes; the other kinds of special characters keep their present state.
    kinds = (opts & 8) ? (kinds | EditView::ShowTabs) : (kinds & ~EditView::ShowTabs);
    view.SetSpecialChars(kinds);
    view.SetTabWidth(settings.GetTabCols(w));
    view.SetUseTabs((opts & 4) == 0);
    view.SetCurrentLineBackground(static_cast<uint32_t>(settings.GetColorCL(w)));
    view.SetReadOnlyBackground(static_cast<uint32_t>(settings.GetColorBGRO(w)));
    view.SetTextColor(static_cast<uint32_t>(settings.GetColorT(w)));

    // In plain text the schemes already in the document are left as they are.
    child.plainText = !settings.GetUpdateC() || textMode;
    if (!child.plainText) {
        ColourEntries entries;
        for (int n = 0; n < 31; ++n)
            entries[n] = settings.GetSyntaxColour(n, w);
        const std::string xml = BuildColorSchemeXml(entries);
        // Each window's patterns come from its own option set.
        if (child.docType == 0)
            UpdateFanucSyntaxRegex(*child.text1Doc, settings, w);
        ApplyColorScheme(*child.text1Doc, xml);
    }
    child.macroOpts = settings.GetMacroOpts(w);
    view.viewport()->update();
}
