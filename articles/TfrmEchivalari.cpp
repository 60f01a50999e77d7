/*
 * Shows three read-only lists of articles: those that belong to an equivalence group (with the
 * group's names and bar codes from view_echivalent_ps), the members of the group focused in that
 * first list, and the stockable articles that have no group. The first list drives the second
 * through followMaster on gr_echivalent_ps, and after each change refreshDetail re-reads the group
 * for the master's current row. Cauta must run first: it opens both main lists, and requireSearch
 * rejects every button action until they are open. Adding and removing go through the
 * classification helpers on dmQuv->pgConn, after which the lists are re-read and the moved article
 * is focused again.
 */
#include "TfrmEchivalari.h"

#include "ArticleClassification.h"
#include "LinkedGrids.h"
#include "session/Settings.h"
#include "common/export/ShellOpen.h"
#include "session/TdmQuv.h"
#include "platform/data/OperatorError.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

namespace {
// Opens a closed dataset and requeries an open one, so Cauta works on the first click and on every
// later one.
void openOrRefresh(fl::Dataset& ds) {
    if (ds.isOpen())
        ds.requery();
    else
        ds.open();
}

// A row counts as selected only when the dataset is open and has a non-negative current row; a
// closed or empty list gives false.
bool hasRow(const fl::Dataset& ds) { return ds.isOpen() && ds.currentRow() >= 0; }

// When findArticleRow gives a negative row (the article is not in the list), the current row stays
// where the requery left it.
void moveTo(fl::Dataset& ds, const QString& articol) {
    if (const int row = findArticleRow(ds, QStringLiteral("articol"), articol); row >= 0) ds.setCurrentRow(row);
}
} // namespace

TfrmEchivalari::TfrmEchivalari(QWidget* parent)
    : fl::Form(parent),
      dsArticolCuEchivalente(&dmQuv->pgConn, QStringLiteral("dsArticolCuEchivalente"), this),
      dsGrupEchivalente(&dmQuv->pgConn, QStringLiteral("dsGrupEchivalente"), this),
      dsArticolFaraEchivalente(&dmQuv->pgConn, QStringLiteral("dsArticolFaraEchivalente"), this) {
    setObjectName(QStringLiteral("frmEchivalari"));
    setWindowTitle(QStringLiteral("frmEchivalari"));
    setTranslationMode(TranslationMode::None);
    // joined on the group as well: on the names alone the planner walks the trigram index once
    // per group
    dsArticolCuEchivalente.setSql(
        {QStringLiteral("select articol.articol, articol.gr_echivalent_ps, view_echivalent_ps.echivalent_ps, "
                        "view_echivalent_ps.echivalent_ps_cod_bare from articol inner join view_echivalent_ps on "
                        "articol.gr_echivalent_ps = view_echivalent_ps.gr_echivalent_ps and articol.articol = "
                        "any(view_echivalent_ps.echivalent_ps) order by echivalent_ps, articol.articol ;")});
    // The group list takes its group as the :gr_echivalent_ps parameter, which followMaster and
    // refreshDetail fill from the focused row of the first list.
    dsGrupEchivalente.setSql({QStringLiteral("select articol, gr_echivalent_ps, cod_bare from articol where gr_echivalent_ps = "
                                             ":gr_echivalent_ps order by articol ;")});
    // Only stockable articles (da_nu_stocabil) with no group are offered for adding to a group.
    dsArticolFaraEchivalente.setSql({QStringLiteral("select articol, gr_echivalent_ps, cod_bare from articol where gr_echivalent_ps "
                                                    "is null and da_nu_stocabil order by articol ;")});
    // All three lists are read-only; group changes go only through the helper functions, never by
    // editing grid rows.
    for (fl::Dataset* ds : {&dsArticolCuEchivalente, &dsGrupEchivalente, &dsArticolFaraEchivalente}) ds->setReadOnly(true);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* head = new QHBoxLayout;
    head->addWidget(titleLabel(this, QStringLiteral("Echivalari piese de schimb")));
    auto* cauta = new QPushButton(QStringLiteral("Cauta"), this);
    cauta->setObjectName(QStringLiteral("btnCauta"));
    head->addWidget(cauta);
    head->addStretch(1);
    m_help = new QLabel(QStringLiteral("Help"), this);
    m_help->setObjectName(QStringLiteral("lblHelp"));
    QFont hf = m_help->font();
    hf.setBold(true);
    hf.setUnderline(true);
    m_help->setFont(hf);
    m_help->setCursor(Qt::PointingHandCursor);
    // The label has no click signal, so the form filters its events; eventFilter opens the help
    // page on a left-button release.
    m_help->installEventFilter(this);
    head->addWidget(m_help);
    lay->addLayout(head);

    // Each panel records its grid in m_grids under the dataset's address, which is how grid() and
    // the followMaster call find it.
    const auto panel = [this](const QString& label, fl::Dataset& ds, const QStringList& fields) {
        fl::DataGrid* g = nullptr;
        QWidget* w = labelledGrid(this, label, ds, fields, g);
        g->setFilterRowVisible(true);
        g->setPickOnly(true);
        m_grids.insert(&ds, g);
        return w;
    };
    // Each button runs its member action inside fl::runAction, which receives the InputError and
    // OperatorError the actions throw.
    const auto button = [this](const QString& caption, const QString& name, void (TfrmEchivalari::*action)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, action] { fl::runAction(this, [this, action] { (this->*action)(); }); });
        return b;
    };
    connect(cauta, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { search(); }); });

    auto* grids = new QGridLayout;
    grids->addWidget(panel(QStringLiteral("Articole cu echivalente"), dsArticolCuEchivalente,
                           {"articol", "echivalent_ps", "echivalent_ps_cod_bare"}), 0, 0);
    auto* group = new QVBoxLayout;
    group->addWidget(panel(QStringLiteral("Grup articole echivalente"), dsGrupEchivalente, {"articol", "cod_bare"}), 1);
    group->addWidget(button(QStringLiteral("Elimina articolul selectat din grupul de echivalente"), QStringLiteral("btnElimina"),
                            &TfrmEchivalari::removeFromGroup));
    grids->addLayout(group, 0, 1);
    auto* without = new QVBoxLayout;
    without->addWidget(panel(QStringLiteral("Articole fara echivalente"), dsArticolFaraEchivalente, {"articol", "cod_bare"}), 1);
    auto* addButtons = new QHBoxLayout;
    addButtons->addWidget(button(QStringLiteral("Adauga articolul in grupul de echivalente selectat"), QStringLiteral("btnAdaugaInGrup"),
                                 &TfrmEchivalari::addToSelectedGroup));
    addButtons->addWidget(button(QStringLiteral("Adauga articolul intr-un grup de echivalente nou"), QStringLiteral("btnAdaugaGrupNou"),
                                 &TfrmEchivalari::addToNewGroup));
    addButtons->addStretch(1);
    without->addLayout(addButtons);
    // The list without equivalents and its buttons span both columns of the second row.
    grids->addLayout(without, 1, 0, 1, 2);
    // With stretches 3 and 2 the list with equivalents takes three fifths of the width and the
    // group list two fifths.
    grids->setColumnStretch(0, 3);
    grids->setColumnStretch(1, 2);
    lay->addLayout(grids, 1);

    // the group of the focused article with equivalents
    followMaster(dsArticolCuEchivalente, QStringLiteral("gr_echivalent_ps"), dsGrupEchivalente, QStringLiteral("gr_echivalent_ps"),
                 m_grids.value(&dsGrupEchivalente));
    resize(1100, 720);
}

fl::DataGrid* TfrmEchivalari::grid(const fl::Dataset& ds) const { return m_grids.value(&ds); }

// The base comes from the settings, trimmed; the slash is appended because QUrl::resolved replaces
// the last path segment of a base without one: a base path "/docs" resolves to "/help_quv/...",
// while "/docs/" resolves to "/docs/help_quv/...".
QUrl TfrmEchivalari::helpPage() {
    QString site = fl::Settings::text(QStringLiteral("links/help_site"), QStringLiteral("https://www.fundarelista.ro/")).trimmed();
    if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
    return QUrl(site).resolved(QUrl(QStringLiteral("help_quv/Help_articole_echivalente.html")));
}

// Only a left-button release on the help label is consumed (returns true); every other event goes
// on to Form::eventFilter.
bool TfrmEchivalari::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_help && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // QProcess::startDetached returns false when the opener cannot be started; that becomes an
        // OperatorError carrying the shell-open message.
        fl::runAction(this, [] {
            // the desktop's opener takes the address; nothing waits for the browser
            if (!QProcess::startDetached(fl::shellPrograms().opener, {helpPage().toString()}))
                throw fl::OperatorError(fl::shellOpenMessage(31));
        });
        return true;
    }
    return fl::Form::eventFilter(watched, event);
}

// The group is refreshed only after the master list is re-read, because its parameter comes from
// the master's new current row; the list without equivalents does not depend on either.
void TfrmEchivalari::search() {
    openOrRefresh(dsArticolCuEchivalente);
    refreshDetail(dsArticolCuEchivalente, QStringLiteral("gr_echivalent_ps"), dsGrupEchivalente, QStringLiteral("gr_echivalent_ps"));
    openOrRefresh(dsArticolFaraEchivalente);
}

// The group list is not checked, since it only follows the list with equivalents.
void TfrmEchivalari::requireSearch() const {
    if (!dsArticolCuEchivalente.isOpen() || !dsArticolFaraEchivalente.isOpen())
        throw fl::InputError(QStringLiteral("Apasati intai Cauta."));
}

// The article stands focused in the list with equivalents and in its group; the list without
// equivalents is read again.
void TfrmEchivalari::showAdded(const QString& articol) {
    dsArticolCuEchivalente.requery();
    moveTo(dsArticolCuEchivalente, articol);
    refreshDetail(dsArticolCuEchivalente, QStringLiteral("gr_echivalent_ps"), dsGrupEchivalente, QStringLiteral("gr_echivalent_ps"));
    // The group rows exist only after refreshDetail, so the article is focused in the group after
    // it.
    moveTo(dsGrupEchivalente, articol);
    dsArticolFaraEchivalente.requery();
}

// The target group is the one of the focused row in the list with equivalents. No such row or a
// null group throws, while no article selected in the list without equivalents returns silently,
// with no message.
void TfrmEchivalari::addToSelectedGroup() {
    requireSearch();
    if (!hasRow(dsArticolCuEchivalente) || dsArticolCuEchivalente.isNull(QStringLiteral("gr_echivalent_ps")))
        throw fl::InputError(QStringLiteral("Selectati un grup de echivalente!"));
    if (!hasRow(dsArticolFaraEchivalente)) return;
    const QString articol = dsArticolFaraEchivalente.text(QStringLiteral("articol"));
    // The group number is read as a 64-bit integer.
    addToEquivalentGroup(dmQuv->pgConn, articol, dsArticolCuEchivalente.value(QStringLiteral("gr_echivalent_ps")).toLongLong());
    showAdded(articol);
}

// Unlike addToSelectedGroup, no group has to be selected; an empty list without equivalents
// returns silently.
void TfrmEchivalari::addToNewGroup() {
    requireSearch();
    if (!hasRow(dsArticolFaraEchivalente)) return;
    const QString articol = dsArticolFaraEchivalente.text(QStringLiteral("articol"));
    addToNewEquivalentGroup(dmQuv->pgConn, articol);
    showAdded(articol);
}

// Removes the focused article of the group list, then re-reads all three lists; unlike showAdded
// it focuses no row.
void TfrmEchivalari::removeFromGroup() {
    requireSearch();
    if (!hasRow(dsGrupEchivalente)) return;
    removeFromEquivalentGroup(dmQuv->pgConn, dsGrupEchivalente.text(QStringLiteral("articol")));
    dsArticolCuEchivalente.requery();
    refreshDetail(dsArticolCuEchivalente, QStringLiteral("gr_echivalent_ps"), dsGrupEchivalente, QStringLiteral("gr_echivalent_ps"));
    dsArticolFaraEchivalente.requery();
}

} // namespace fl::articles
