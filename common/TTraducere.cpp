/*
 * Translates a window's texts in place from a dictionary dataset. Traducere reopens the dataset,
 * and a Walk loads every row into a hash keyed by language plus design text. The walk then goes
 * down the window's object tree and swaps each supported text for its stored translation. On a
 * miss with learning on, it appends a dictionary row and adds it to the hash, so later identical
 * texts hit. The dataset is closed when Traducere returns, even on an exception.
 * captionTranslationHook creates the translator on first use, and installCaptionTranslation hands
 * that hook to fl::Form.
 */
#include "TTraducere.h"

#include "session/TdmQuv.h"
#include "platform/ui/forms/CaptionColumns.h"
#include "platform/ui/forms/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QToolButton>

namespace fl {

namespace {

// What a miss adds to the dictionary when learning is on differs per kind of text.
enum class Learn { Always, NonEmptyCut200 };

class Walk {
public:
    // `language` is the interface language; with `learn` a text missing from the dictionary is added.
    Walk(fl::Dataset& ds, const QString& language, bool learn) : m_ds(ds), m_lang(language), m_learn(learn) {
        // Field positions are looked up once, before the loop, and reused for every row.
        const int lang = ds.fieldIndex(QStringLiteral("lang"));
        const int den = ds.fieldIndex(QStringLiteral("den"));
        const int denLang = ds.fieldIndex(QStringLiteral("den_lang"));
        for (int r = 0; r < ds.rowCount(); ++r) {
            const QString k = hashKey(ds.valueAt(r, lang).toString(), ds.valueAt(r, den).toString());
            // The first row read for a key wins and later duplicates are ignored. With two rows
            // ("ro", "ok"), only the first one's den_lang is kept.
            if (!m_rows.contains(k)) m_rows.insert(k, ds.valueAt(r, denLang).toString());
        }
    }

    // The translation of a design text, or the text itself on a miss.
    QString translate(const QString& text, Learn learn) {
        // The key is trimmed and lower-cased, so "  &Salvare " is looked up as "&salvare" under
        // m_lang. A row matches only if its den column is already in that form.
        const QString den = TTraducere::key(text);
        auto it = m_rows.constFind(hashKey(m_lang, den));
        if (it != m_rows.constEnd()) return *it;
        // The trimmed text keeps its case here, because learnText stores it as den_lang and
        // lower-cases only the den copy.
        if (m_learn) learnText(text.trimmed(), learn);
        // A miss returns the untouched original, so apply sees no change and writes nothing back
        // to the widget.
        return text;
    }

    // Non-widget children, such as column objects, are checked for a caption and always descended
    // into. A child that is a window is skipped together with everything under it. flNoTranslation
    // only spares the widget's own text, and its children are still walked when descendsInto
    // allows it.
    void walk(QObject* parent) {
        for (QObject* child : parent->children()) {
            if (!child->isWidgetType()) {
                // Grid columns are objects of their own with a "caption" (a model's children).
                translateCaptionObject(child);
                walk(child);
                continue;
            }
            auto* w = static_cast<QWidget*>(child);
            if (w->isWindow()) continue;
            if (!w->property("flNoTranslation").toBool()) translateWidget(w);
            if (descendsInto(w)) walk(w);
        }
    }

private:
    // The separator keeps language and text from running together, so ("ab", "c") and ("a", "bc")
    // give different keys.
    static QString hashKey(const QString& lang, const QString& den) { return lang + QChar(0x1f) + den; }

    void learnText(QString text, Learn learn) {
        // A label with no text is not learned. A longer one is stored as its first 200 characters,
        // so a 250-character label yields a 200-character den and den_lang.
        if (learn == Learn::NonEmptyCut200) {
            if (text.isEmpty()) return;
            text = text.left(200);
        }
        if (text.isNull()) text = QString::fromLatin1("");  // an empty caption is a text, not NULL
        const QString den = text.toLower();
        // The row is posted straight away, one post per learned text, while the dataset stays open
        // for the rest of the walk.
        m_ds.append();
        m_ds.setValue(QStringLiteral("lang"), m_lang);
        m_ds.setValue(QStringLiteral("den"), den);
        m_ds.setValue(QStringLiteral("den_lang"), text);
        m_ds.post();
        // The next widget with the same text finds the row just added.
        m_rows.insert(hashKey(m_lang, den), text);
    }

    // Reads, translates and writes back only when the text changed, so widgets with no translation
    // are never set again.
    template <class Get, class Set>
    void apply(Get get, Set set, Learn learn) {
        const QString before = get();
        const QString after = translate(before, learn);
        if (after != before) set(after);
    }

    void translateCaptionObject(QObject* o) {
        const QMetaObject* m = o->metaObject();
        const int p = m->indexOfProperty("caption");
        // Only a readable-and-writable QString property named caption qualifies. Any other object,
        // or a caption of another type, is left alone.
        if (p < 0 || m->property(p).metaType() != QMetaType::fromType<QString>() || !m->property(p).isWritable()) return;
        apply([o] { return o->property("caption").toString(); },
              [o](const QString& t) { o->setProperty("caption", t); }, Learn::Always);
    }

    // Only the first matching branch runs. Buttons come first, and a widget implementing
    // fl::CaptionColumns is handled before the item-view test, so its own captions are used
    // instead of its model's.
    void translateWidget(QWidget* w) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            apply([b] { return b->text(); }, [b](const QString& t) { b->setText(t); }, Learn::Always);
        } else if (auto* grid = dynamic_cast<fl::CaptionColumns*>(w)) {
            for (int c = 0; c < grid->captionColumnCount(); ++c)
                apply([grid, c] { return grid->columnCaption(c); },
                      [grid, c](const QString& t) { grid->setColumnCaption(c, t); }, Learn::Always);
        } else if (auto* table = qobject_cast<QAbstractItemView*>(w);
                   table && table->model() && (qobject_cast<QTableView*>(w) || qobject_cast<QTreeView*>(w))) {
            QAbstractItemModel* m = table->model();
            if (auto* cols = dynamic_cast<fl::CaptionColumns*>(m)) {
                for (int c = 0; c < cols->captionColumnCount(); ++c)
                    apply([cols, c] { return cols->columnCaption(c); },
                          [cols, c](const QString& t) { cols->setColumnCaption(c, t); }, Learn::Always);
            } else {
                // a model that keeps no header texts of its own ignores the write
                for (int c = 0; c < m->columnCount(); ++c)
                    apply([m, c] { return m->headerData(c, Qt::Horizontal).toString(); },
                          [m, c](const QString& t) { m->setHeaderData(c, Qt::Horizontal, t); }, Learn::Always);
            }
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A text from the dictionary is shown as typed, never as markup.
            apply([l] { return l->text(); },
                  [l](const QString& t) {
                      l->setTextFormat(Qt::PlainText);
                      l->setText(t);
                  },
                  Learn::NonEmptyCut200);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            apply([g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); }, Learn::Always);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                apply([tabs, i] { return tabs->tabText(i); }, [tabs, i](const QString& t) { tabs->setTabText(i, t); },
                      Learn::Always);
        }
    }

    // Widgets built of Qt's own parts (scroll arrows, spin buttons, editors) hold nothing of the
    // window's design.
    static bool descendsInto(QWidget* w) {
        // fl::CaptionColumns widgets are not walked into either, since translateWidget has already
        // handled their captions as a whole.
        return !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                 qobject_cast<QTabBar*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                 qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                 qobject_cast<QCalendarWidget*>(w) || qobject_cast<QLabel*>(w) ||
                 dynamic_cast<fl::CaptionColumns*>(w));
    }

    // The dictionary dataset, which must stay open for the Walk's whole life, since learnText
    // appends to it.
    fl::Dataset& m_ds;
    const QString m_lang;
    const bool m_learn;
    // Key (language plus den) to translation, filled from the dataset at construction and extended
    // by learnText.
    QHash<QString, QString> m_rows;
};

} // namespace

// A null window returns before the dataset is touched.
void TTraducere::Traducere(QWidget* lclForma) {
    if (!lclForma) return;
    fl::Dataset& ds = m_dm.dsTraducerePg;
    // Closing then opening re-reads the dictionary, so rows added elsewhere since the last call
    // are seen.
    ds.close();
    ds.open();
    // Runs on every exit, including an exception. A row still in edit, for instance after a failed
    // post, is cancelled before the dataset is closed.
    struct CloseAfter {
        fl::Dataset& ds;
        ~CloseAfter() {
            if (ds.isEditing()) ds.cancel();
            ds.close();
        }
    } closeAfter{ds};
    // The Walk reads the dataset in its constructor, so it must be built after open.
    Walk walk(ds, m_dm.session().interfaceLanguage, m_dm.session().learnTranslations);
    walk.walk(lclForma);
}

void captionTranslationHook(QWidget* window) {
    // Without a data module nothing happens, not even creating the translator.
    if (!dmQuv) return;
    if (!vTraducere) vTraducere = new TTraducere(*dmQuv);
    // The translator is created whether or not a language is set. An empty interface language
    // skips the translation itself.
    if (!dmQuv->session().interfaceLanguage.isEmpty()) vTraducere->Traducere(window);
}

void installCaptionTranslation() { fl::Form::setCaptionTranslationHook(captionTranslationHook); }

} // namespace fl
