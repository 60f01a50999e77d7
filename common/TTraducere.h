#pragma once
// Caption translation from the dictionary den_frm_lang: a window's texts are replaced by the
// translation stored under the operator's language and the lower-cased, trimmed design text.
//
// What is translated, in the order the window's widgets are walked: the text of every kind of
// button (QPushButton, QToolButton; QRadioButton is not one), QLabel, QGroupBox titles, QCheckBox,
// the tab captions of a QTabWidget, and grid column captions: objects (not widgets) with a
// writable QString property "caption" among the window's children (a grid's column objects),
// widgets that implement fl::CaptionColumns, and the horizontal header of a table or tree view:
// through its model when the model implements fl::CaptionColumns, otherwise through the model's
// header data (a QStandardItemModel keeps it). Other widgets keep their text; so does a widget
// with the property "flNoTranslation" set true (a group box used as a radio group). Widgets that
// are windows of their own are not part of the window.
#include <QString>

class QWidget;

namespace fl {

class TdmQuv;

class TTraducere {
public:
    explicit TTraducere(TdmQuv& dm) : m_dm(dm) {}
    // Translates the texts of the window in place; nothing without a window. The dictionary is
    // read afresh on every call.
    void Traducere(QWidget* lclForma);

    // The dictionary key of a design text: lower case, blanks trimmed, "&" mnemonics kept.
    static QString key(const QString& text) { return text.trimmed().toLower(); }

private:
    TdmQuv& m_dm;
};

// The one translator, created by the first activation hook and kept to the end of the run.
inline TTraducere* vTraducere = nullptr;

// The caption translation hook: creates vTraducere when missing, then translates the window when
// the operator has a language. Windows run it on activation (fl::Form does so by itself).
void captionTranslationHook(QWidget* window);
// Installs the hook as fl::Form's translation routine; start-up calls it once.
void installCaptionTranslation();

} // namespace fl
