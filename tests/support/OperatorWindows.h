#pragma once
// The program's windows as the operator meets them on the demo database, for tests that go
// through every window: each shown with a row in it, from the menu where the menu opens it, else
// as its caller shows it (the edit forms on a row, an article's or a partner's details for it).
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "app/TfrmMenuFundarelista.h"
#include "articles/TfrmArticol.h"
#include "articles/TfrmArticolForma.h"
#include "common/TTraducere.h"
#include "partners/TfrmPartener.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace fltest {

inline const QString kArticle = QStringLiteral("Unt President 82% 200g");
inline const QString kPartner = QStringLiteral("AGROMEC DOBROGEA SA");

// The menu code that opens a window, or empty when no menu entry does.
inline QString menuCodeOf(const QString& name) {
    for (const fl::MenuEntry& e : fl::MenuDispatch::entries())
        if (name == e.formName) return e.code;
    return {};
}

// The article's detail windows: the article form opens them for its article.
inline const QStringList kArticleDetails{
    "frmArticol_chelt_pr", "frmArticol_Tip_Dealer", "frmArticol_lang", "frmArticolGrupaLaPartener", "frmArticol_component",
    "frmArticol_baxare", "frmArticolDetaliiAnimale", "frmArticolCodEAN", "frmArticolAlteInformatii", "frmArtAutoriCarte",
    "frmArticolComInt", "frmArticolPretLaFurn"};

// A partner's detail windows: the partner edit form opens them for its partner.
inline const QStringList kPartnerDetails{
    "frmPartener_Banca", "frmPartener_Eu_Banca", "frmPartener_Punct_Lucru_Partener", "frmPartenerContact",
    "frmPartener_delegat_Partener", "frmPartenerFtpUser", "frmClienti_Nesolvabili", "frmPartenerConta",
    "frmPartenerCifraAfaceri"};

// Shows a window as the operator reaches it: from the menu when it is on the menu, else as its
// caller shows it (the edit forms on a row, the lists after a search, an article's details for
// the article).
inline fl::Form* openWindow(const QString& name) {
    const QString& unt = kArticle;
    if (name == QLatin1String("frmArticolForma") || kArticleDetails.contains(name))
        fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"))->data().openArticle(unt, false);
    if (kArticleDetails.contains(name)) {
        fl::Form* detail = fl::FormRegistry::instance(name);
        fl::OpenContext forArticle;
        for (const QString& key : detail->contextKeys()) forArticle.insert(key, unt);
        detail->takeContext(forArticle);
    }
    if (kPartnerDetails.contains(name))
        fl::FormRegistry::instance(name)->takeContext({{QStringLiteral("partener"), QStringLiteral("CARMANGERIA MOLDOVEI SRL")}});
    if (name == QLatin1String("frmPartenerForma") || name.startsWith(QLatin1String("frmPartener_LimitaCreditare")) ||
        name == QLatin1String("frmpartener_AlteInformatii") || name == QLatin1String("frmPartenerRaportare"))
        fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"))
            ->data()
            .openPartner(kPartner);
    if (name == QLatin1String("frmCorectieDestinatie")) {
        // the orders window builds its work table, then shows it
        fl::MenuDispatch::open(QStringLiteral("Comenzi Interne"), nullptr);
        for (QPushButton* b : fl::FormRegistry::existing(QStringLiteral("frmCom_int"))->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Corectii Destinatii")) b->click();
        fl::FormRegistry::existing(QStringLiteral("frmCom_int"))->close();
        QTest::qWait(10);
        return fl::FormRegistry::existing(name);
    }
    const QString code = menuCodeOf(name);
    if (!code.isEmpty()) fl::MenuDispatch::open(code, nullptr);
    else fl::FormRegistry::show(name);
    QTest::qWait(10);
    fl::Form* f = fl::FormRegistry::existing(name);
    // the order lists open empty: everything is searched for
    if (name == QLatin1String("frmCom_int") || name == QLatin1String("frmCom_int_sup"))
        if (auto* cauta = f->findChild<QPushButton*>(QStringLiteral("cxButton2"))) cauta->click();
    if (auto* a = qobject_cast<fl::articles::TfrmArticol*>(f)) a->search();
    if (auto* p = qobject_cast<fl::partners::TfrmPartener*>(f)) p->query();
    return f;
}

// A window that asks something modally as it opens would wait for ever: its dialog is closed.
struct ModalCloser {
    QTimer timer;
    QStringList closed;   // the titles of the dialogs it closed
    explicit ModalCloser(int ms = 2000) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                closed << w->windowTitle();
                w->close();
            }
        });
        timer.start(ms);
    }
};

// The program as the operator starts it on the demo database: every window registered, captions
// translated, QUV's session and the main window shown; the messages shown go to `messages`.
inline std::unique_ptr<fl::TfrmMenuFundarelista> startProgram(QStringList& messages) {
    fl::setMessageSink([&messages](const QString&, const QString& t) { messages << t; });
    fl::registerAllForms();
    fl::installCaptionTranslation();
    startSession(QStringLiteral("QUV"));
    auto menu = std::make_unique<fl::TfrmMenuFundarelista>(*fl::dmQuv);
    menu->show();
    return menu;
}

inline void addEveryRegisteredWindow() {
    QTest::addColumn<QString>("name");
    QStringList names = fl::FormRegistry::registeredNames();
    names.sort();
    for (const QString& n : names) QTest::newRow(qPrintable(n)) << n;
}

} // namespace fltest
