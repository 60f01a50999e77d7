// Caption translation against the real dictionary table: the key, the widget kinds, the learning
// rules, and the hook on activation.
#include "session/TdmQuv.h"
#include "common/TTraducere.h"
#include "platform/ui/forms/CaptionColumns.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using fltest::TestDatabase;

namespace {

class Grid : public QWidget, public fl::CaptionColumns {
public:
    QStringList captions;
    int captionColumnCount() const override { return int(captions.size()); }
    QString columnCaption(int c) const override { return captions.at(c); }
    void setColumnCaption(int c, const QString& t) override { captions[c] = t; }
};

// A grid column as the data grid keeps it: an object with a caption, child of the grid's model.
class Column : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    Column(const QString& c, QObject* parent) : QObject(parent), m_caption(c) {}
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }

private:
    QString m_caption;
};

// A window with one widget of every kind the translator meets.
class Sample : public fl::Form {
public:
    QPushButton* ok = new QPushButton(QStringLiteral(" Ok "), this);
    QPushButton* open = new QPushButton(QStringLiteral("&Deschide"), this);
    QPushButton* empty = new QPushButton(QString(), this);
    QToolButton* tool = new QToolButton(this);
    QCheckBox* check = new QCheckBox(QStringLiteral("Inactiv"), this);
    QLabel* label = new QLabel(QStringLiteral("Judet"), this);
    QLabel* emptyLabel = new QLabel(QString(), this);
    QGroupBox* group = new QGroupBox(QStringLiteral(" Filtru "), this);
    QLabel* inGroup = new QLabel(QStringLiteral("Moneda"), group);
    QGroupBox* radioGroup = new QGroupBox(QStringLiteral("Tara"), this);
    QRadioButton* radio = new QRadioButton(QStringLiteral("Banca"), this);
    QLineEdit* edit = new QLineEdit(QStringLiteral("Judet"), this);
    QComboBox* combo = new QComboBox(this);
    QSpinBox* spin = new QSpinBox(this);
    QTabWidget* tabs = new QTabWidget(this);
    QTableView* table = new QTableView(this);
    QStandardItemModel model{0, 2};
    Grid* grid = new Grid;
    QObject* columnModel = new QObject(this);
    Column* column = new Column(QStringLiteral("Tara"), columnModel);

    Sample() {
        setWindowTitle(QStringLiteral("Judet"));
        tool->setText(QStringLiteral("Salveaza"));
        radioGroup->setProperty("flNoTranslation", true);
        combo->addItem(QStringLiteral("Judet"));
        tabs->addTab(new QLabel(QStringLiteral("Tara"), tabs), QStringLiteral("Puncte lucru"));
        tabs->addTab(new QWidget, QStringLiteral("Grid"));
        model.setHorizontalHeaderLabels({QStringLiteral("Judet"), QStringLiteral("Zona")});
        table->setModel(&model);
        grid->setParent(this);
        grid->captions = {QStringLiteral("Moneda"), QStringLiteral("Denumire Moneda")};
        auto* l = new QVBoxLayout(this);
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) l->addWidget(w);
    }
};

int dictionaryRows(const QString& where) {
    return TestDatabase::instance().scalar(QStringLiteral("select count(*) from den_frm_lang where ") + where).toInt();
}

} // namespace

class TestTraducere : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        // "  Zona " typed with blanks and capitals is found through the query's lower(trim());
        // translations are applied as stored, blanks included.
        TestDatabase::instance().exec("insert into den_frm_lang (lang, den, den_lang) values "
                                      "('EN', '  Zona ', ' Area '), ('EN', 'regiune', '<b>Region</b>'), "
                                      "('FR', 'judet', 'Departement')");
        fl::installCaptionTranslation();
    }
    void init() {
        m_messages.clear();
        fltest::changeSession([&](fl::Session& session) {
            session.learnTranslations = false;
            session.interfaceLanguage = QStringLiteral("EN");
        });
    }

    void translatesEveryKindOfCaption() {
        Sample s;
        fl::TTraducere(*fl::dmQuv).Traducere(&s);
        QCOMPARE(s.ok->text(), QStringLiteral("OK"));              // padded caption, key trimmed
        QCOMPARE(s.open->text(), QStringLiteral("&Open"));         // mnemonic kept in the key
        QCOMPARE(s.tool->text(), QStringLiteral("Save"));
        QCOMPARE(s.check->text(), QStringLiteral("Inactive"));
        QCOMPARE(s.label->text(), QStringLiteral("County"));
        QCOMPARE(s.group->title(), QStringLiteral("Filter"));
        QCOMPARE(s.inGroup->text(), QStringLiteral("Currency"));  // inside a container
        QCOMPARE(s.tabs->tabText(0), QStringLiteral("Work points"));
        QCOMPARE(s.tabs->tabText(1), QStringLiteral("Grid"));
        QCOMPARE(s.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("County"));
        QCOMPARE(s.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral(" Area "));  // as stored
        QCOMPARE(s.grid->captions, (QStringList{"Currency", "Currency name"}));
        QCOMPARE(s.column->caption(), QStringLiteral("Country"));
        // Other kinds keep their text, and so does the window caption.
        QCOMPARE(s.radio->text(), QStringLiteral("Banca"));
        QCOMPARE(s.radioGroup->title(), QStringLiteral("Tara"));
        QCOMPARE(s.edit->text(), QStringLiteral("Judet"));
        QCOMPARE(s.combo->itemText(0), QStringLiteral("Judet"));
        QCOMPARE(s.windowTitle(), QStringLiteral("Judet"));
        QVERIFY(!fl::dmQuv->dsTraducerePg.isOpen());
    }

    void languageChoosesTheRows() {
        fltest::changeSession([&](fl::Session& session) { session.interfaceLanguage = QStringLiteral("FR"); });
        Sample s;
        fl::TTraducere(*fl::dmQuv).Traducere(&s);
        QCOMPARE(s.label->text(), QStringLiteral("Departement"));
        QCOMPARE(s.ok->text(), QStringLiteral(" Ok "));
        // the language is compared exactly too
        fltest::changeSession([&](fl::Session& session) { session.interfaceLanguage = QStringLiteral("en"); });
        Sample t;
        fl::TTraducere(*fl::dmQuv).Traducere(&t);
        QCOMPARE(t.label->text(), QStringLiteral("Judet"));
    }

    void keyIsComparedExactly() {
        // Read as stored (no lower() in the query), a dictionary text with a capital never matches.
        const QStringList sql = fl::dmQuv->dsTraducerePg.sqlLines();
        fl::dmQuv->dsTraducerePg.setSql({QStringLiteral("select lang, den, den_lang from den_frm_lang")});
        Sample s;
        fl::TTraducere(*fl::dmQuv).Traducere(&s);
        fl::dmQuv->dsTraducerePg.setSql(sql);
        QCOMPARE(s.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Zona"));  // '  Zona ' not found
        QCOMPARE(s.label->text(), QStringLiteral("County"));                                // 'judet' found
        QCOMPARE(fl::TTraducere::key(QStringLiteral("  &Deschide\t")), QStringLiteral("&deschide"));
    }

    void emptyLanguageReadsNothing() {
        const QStringList sql = fl::dmQuv->dsTraducerePg.sqlLines();
        fl::dmQuv->dsTraducerePg.setSql({QStringLiteral("select * from tabela_care_nu_exista")});
        Sample s;
        fltest::changeSession([&](fl::Session& session) { session.interfaceLanguage.clear(); });
        fl::captionTranslationHook(&s);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(s.label->text(), QStringLiteral("Judet"));
        // With a language the read happens, and its failure reaches the caller.
        fltest::changeSession([&](fl::Session& session) { session.interfaceLanguage = QStringLiteral("EN"); });
        QVERIFY(!fl::runAction(&s, [&] { fl::captionTranslationHook(&s); }));
        fl::dmQuv->dsTraducerePg.setSql(sql);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("tabela_care_nu_exista")));
    }

    void learningAddsMisses() {
        fltest::changeSession([&](fl::Session& session) {
            session.interfaceLanguage = QStringLiteral("DE");
            session.learnTranslations = true;
        });
        Sample s;
        auto* twin = new QPushButton(QStringLiteral("Neu"), &s);
        auto* twin2 = new QPushButton(QStringLiteral(" NEU"), &s);  // same key: found, not inserted twice
        auto* longLabel = new QLabel(QString(250, QLatin1Char('x')), &s);
        fl::TTraducere(*fl::dmQuv).Traducere(&s);
        QCOMPARE(dictionaryRows("lang = 'DE' and den = 'ok' and den_lang = 'Ok'"), 1);
        QCOMPARE(dictionaryRows("lang = 'DE' and den = '&deschide' and den_lang = '&Deschide'"), 1);
        QCOMPARE(dictionaryRows("lang = 'DE' and den = 'neu' and den_lang = 'Neu'"), 1);
        QCOMPARE(twin2->text(), QStringLiteral("Neu"));
        QCOMPARE(twin->text(), QStringLiteral("Neu"));
        // An empty button caption is learned, an empty label is not; a long label is cut to 200.
        QCOMPARE(dictionaryRows("lang = 'DE' and den = ''"), 1);
        QCOMPARE(dictionaryRows("lang = 'DE' and length(den) = 200"), 1);
        QCOMPARE(longLabel->text().size(), 250);
        // Tab captions and grid column captions are learned like buttons.
        QCOMPARE(dictionaryRows("lang = 'DE' and den in ('puncte lucru', 'grid', 'zona', 'denumire moneda', 'tara')"), 5);
        // The radio button, edit and combo texts are never learned.
        QCOMPARE(dictionaryRows("lang = 'DE' and den = 'banca'"), 0);
        const int learned = dictionaryRows("lang = 'DE'");
        Sample again;
        fl::TTraducere(*fl::dmQuv).Traducere(&again);
        QCOMPARE(dictionaryRows("lang = 'DE'"), learned);
        QVERIFY(m_messages.isEmpty());
    }

    void learningOffChangesNothing() {
        fltest::changeSession([&](fl::Session& session) { session.interfaceLanguage = QStringLiteral("IT"); });
        Sample s;
        fl::TTraducere(*fl::dmQuv).Traducere(&s);
        QCOMPARE(dictionaryRows("lang = 'IT'"), 0);
        QCOMPARE(s.ok->text(), QStringLiteral(" Ok "));
    }

    void hookRunsOnEveryActivation() {
        Sample s;
        s.show();
        QTRY_VERIFY(s.isActiveWindow());
        QVERIFY(fl::vTraducere);
        QCOMPARE(s.label->text(), QStringLiteral("County"));
        // A caption changed while the window was away is translated at the next activation.
        s.label->setText(QStringLiteral("Regiune"));
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        s.activateWindow();
        QTRY_VERIFY(s.isActiveWindow());
        QCOMPARE(s.label->text(), QStringLiteral("<b>Region</b>"));
        QCOMPARE(s.label->textFormat(), Qt::PlainText);  // shown as typed, not as markup
    }

    void hookAtCreationForTheFormsThatAskForIt() {
        struct AtCreation : Sample {
            AtCreation() { setTranslationMode(TranslationMode::OnCreate); }
        } s;
        s.ensureCreated();
        QCOMPARE(s.label->text(), QStringLiteral("County"));
        s.label->setText(QStringLiteral("Tara"));
        s.show();
        QTRY_VERIFY(s.isActiveWindow());
        QCOMPARE(s.label->text(), QStringLiteral("Tara"));
    }
};

QTEST_MAIN(TestTraducere)
#include "tst_traducere.moc"
