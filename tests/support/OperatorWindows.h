#pragma once
// The program's windows as the operator meets them on the demo database, for tests that go
// through every window: each shown with a row in it, from the menu where the menu opens it, else
// as its caller shows it (the edit forms on a row, an article's or a partner's details for it).
#include "app/MenuDispatch.h"
#include "articles/TfrmArticol.h"
#include "articles/TfrmArticolForma.h"
#include "partners/TfrmPartener.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace fltest {

inline const QString kArticle = QStringLiteral("Unt President 82% 200g");
inline const QString kPartner = QStringLiteral("AGROMEC DOBROGEA SA");

// The windows the article form opens for its article, and those the partner form opens for its
// partner: they are shown as those forms show them.
inline const QStringList kArticleDetails{
    "frmArticol_chelt_pr", "frmArticol_Tip_Dealer", "frmArticol_lang", "frmArticolGrupaLaPartener", "frmArticol_component",
    "frmArticol_baxare", "frmArticolDetaliiAnimale", "frmArticolCodEAN", "frmArticolAlteInformatii", "frmArtAutoriCarte",
    "frmArticolComInt", "frmArticolPretLaFurn"};
inline const QStringList kPartnerDetails{
    "frmPartener_Banca", "frmPartener_Eu_Banca", "frmPartener_Punct_Lucru_Partener", "frmPartenerContact",
    "frmPartener_delegat_Partener", "frmPartenerFtpUser", "frmClienti_Nesolvabili", "frmPartenerConta",
    "frmPartenerCifraAfaceri"};

inline QString menuCodeOf(const QString& name) {
    for (const fl::MenuEntry& e : fl::MenuDispatch::entries())
        if (name == e.formName) return e.code;
    return {};
}

// Shows a window with a row in it.
inline fl::Form* openWindow(const QString& name) {
    if (name == QLatin1String("frmArticolForma") || kArticleDetails.contains(name))
        fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"))->data().openArticle(kArticle, false);
    if (kArticleDetails.contains(name)) {
        fl::Form* detail = fl::FormRegistry::instance(name);
        fl::OpenContext forArticle;
        for (const QString& key : detail->contextKeys()) forArticle.insert(key, kArticle);
        detail->takeContext(forArticle);
    }
    if (kPartnerDetails.contains(name)) fl::FormRegistry::instance(name)->takeContext({{QStringLiteral("partener"), kPartner}});
    if (name == QLatin1String("frmPartenerForma") || name.startsWith(QLatin1String("frmPartener_LimitaCreditare")) ||
        name == QLatin1String("frmpartener_AlteInformatii") || name == QLatin1String("frmPartenerRaportare"))
        fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"))->data().openPartner(kPartner);
    const QString code = menuCodeOf(name);
    if (!code.isEmpty()) fl::MenuDispatch::open(code, nullptr);
    else fl::FormRegistry::show(name);
    QTest::qWait(10);
    fl::Form* f = fl::FormRegistry::existing(name);
    if (auto* a = qobject_cast<fl::articles::TfrmArticol*>(f)) a->search();
    if (auto* p = qobject_cast<fl::partners::TfrmPartener*>(f)) p->query();
    return f;
}

// A window that asks something modally as it opens would wait for ever: its dialog is closed.
struct ModalCloser {
    QTimer timer;
    ModalCloser() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        timer.start(2000);
    }
};

inline void addEveryRegisteredWindow() {
    QTest::addColumn<QString>("name");
    QStringList names = fl::FormRegistry::registeredNames();
    names.sort();
    for (const QString& n : names) QTest::newRow(qPrintable(n)) << n;
}

} // namespace fltest
