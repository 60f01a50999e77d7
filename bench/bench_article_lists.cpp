// The quick article list and the bar-code label list on 500,000 articles with bar codes: opening
// each window against its statement read through libpq and painted by a bare QTableView of the
// window's size, the process's peak memory, "Listeaza CB"
// with 1,000 ticks against drawing those rows directly into the same PDF file, and posting a new
// article in the list.
// Usage: bench_article_lists HOST DATABASE OPERATOR PASSWORD PORT [articles]
// Works in a copy of DATABASE ("<database>_bench_liste"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "articles/ArticleQuickEdit.h"
#include "articles/BarcodeLabelList.h"
#include "articles/TfrmArt.h"
#include "articles/TfrmListareArticol_etichete_cod_bare.h"
#include "articles/labels/LabelLayouts.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/files/PrivateFiles.h"
#include "services/ReportPrinter.h"

#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::exec;
using bench::msSince;
using bench::timeIt;

const char* kGenerate = R"SQL(
insert into articol (articol, cod_art, cod_bare, grupa_articol, um, proc_tva, pret_vanz_lei, pret_amanunt, producator,
                     cod_la_producator, da_nu_stocabil, discontinued)
select 'Articol lista ' || lpad(i::text, 7, '0'), 'L' || lpad(i::text, 7, '0'), '594' || lpad(i::text, 10, '0'),
       (array['Lapte','Branzeturi','Dulciuri','Conserve','Bere','Igiena'])[1 + i % 6], 'BUC', 19,
       round((1 + (i % 9973) / 37.0)::numeric, 2), case when i % 3 = 0 then round((2 + (i % 997) / 3.0)::numeric, 2) end,
       'Producator ' || (i % 500), 'P-' || i, true, i % 20 = 0
  from generate_series(0, :n - 1) as i
)SQL";

using bench::median;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_article_lists HOST DATABASE OPERATOR PASSWORD PORT [articles]\n");
        return 2;
    }
    const int articles = a.size() > 5 ? a[5].toInt() : 500000;
    QTemporaryDir pdfs;
    bench::Targets targets("bench_article_lists");
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_liste"));
        fl::Connection& c = copy.connection();
        exec(c, QStringLiteral("delete from articol"));
        exec(c, QString::fromUtf8(kGenerate), {{QStringLiteral("n"), articles}});
        exec(c, QStringLiteral("vacuum analyze articol"));
        std::printf("articles with bar codes: %d\n", articles);

        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(copy.params());
        fl::Session session;
        session.operatorCode = QStringLiteral("QUV");
        session.rights.addArticle = true;
        session.rights.pricePolicy = true;
        fl::dmQuv->setSession(session);
        fl::ReportPrinter::shared().setPdfFolder(pdfs.path());
        bench::resetPeak();
        bench::BareConnection bareConnection(copy.params());
        {
            fl::nom::NomenclatureForm list(fl::articles::TfrmArt);
            list.ensureCreated();
            list.resize(1100, 600);
            bench::BareView view(list.size());
            // the operator without a language of his own: no translated names joined
            const QByteArray sql = fl::articles::quickListSql().join(QLatin1Char('\n')).replace(QStringLiteral(":pLang"), QStringLiteral("$1")).toUtf8();
            // alternating with the bare view, so that both meet the server in the same state
            std::vector<double> opens, bare;
            for (int run = 0; run < 3; ++run) {
                bare.push_back(view.show(bareConnection.handle(), sql, {QByteArray()}, true));
                list.hide();
                list.dataset().close();
                opens.push_back(timeIt([&] {
                    list.show();
                    QCoreApplication::processEvents();
                    list.grab();
                }));
            }
            targets.ratio("opening the quick list against its statement painted by a bare view", opens, bare, "<=", 1.5);
            fl::Dataset& ds = list.dataset();
            ds.setReadOnly(false);
            ds.append();
            ds.setValue(QStringLiteral("articol"), QStringLiteral("Articol lista 0250000 bis"));
            ds.setValue(QStringLiteral("um"), QStringLiteral("BUC"));
            const double post = timeIt([&] {
                ds.post();
                QCoreApplication::processEvents();
            });
            ds.setReadOnly(true);
            targets.check("posting a new article in the quick list, to its place in name order ms", post, "<", 200);
        }
        {
            fl::articles::TfrmListareArticol_etichete_cod_bare labels;
            labels.setShell([](const QString&, const QString&, const fl::ShellOptions&) { return 42; });
            labels.show();
            QCoreApplication::processEvents();
            bench::BareView view(labels.size());
            const QByteArray sql = fl::articles::barcodeLabelListSql().join(QLatin1Char('\n')).toUtf8();
            std::vector<double> opens, bare;
            for (int run = 0; run < 3; ++run) {
                labels.close();
                bare.push_back(view.show(bareConnection.handle(), sql, {}, true));
                opens.push_back(timeIt([&] {
                    labels.show();
                    QCoreApplication::processEvents();
                    labels.grab();
                }));
            }
            targets.ratio("opening the label list against its statement painted by a bare view", opens, bare, "<=", 1.5);
            fl::Dataset& ds = labels.dsArtCodBare;
            for (int r = 0; r < 1000; ++r) {
                ds.setCurrentRow(r * (ds.rowCount() / 1000));
                ds.setValue(QStringLiteral("da_nu_listare"), true);
                ds.post();
            }
            // Both draw the same rows and write the same PDF bytes the same way: a whole file put in
            // place and flushed to disk (its first flush waits on whatever else the disk holds).
            // Alternating, so that neither pays alone for the fonts' and the bar codes' first use.
            const QVector<fl::articles::LabelRow> rows = fl::articles::labelRowsOfTicked(ds);
            const QString directFile = pdfs.path() + QStringLiteral("/direct.pdf");
            std::vector<double> direct, ours;
            qint64 directBytes = 0;
            for (int run = 0; run < 5; ++run) {
                direct.push_back(timeIt([&] {
                    const QByteArray pdf = fl::articles::renderLabels(QStringLiteral("EKaluni"), rows);
                    QSaveFile file(directFile);
                    file.setDirectWriteFallback(false);
                    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
                        throw fl::FileError(file.errorString());
                    directBytes = pdf.size();
                }));
                ours.push_back(timeIt([&] { labels.listeaza(QStringLiteral("EKaluni")); }));
            }
            std::printf("Listeaza CB: %lld PDF bytes written, %lld by the direct drawing\n",
                        qlonglong(QFileInfo(pdfs.path() + QStringLiteral("/EKaluni.pdf")).size()), qlonglong(directBytes));
            targets.ratio("Listeaza CB with 1,000 ticks against drawing those rows directly", ours, direct, "<=", 1.3);
            labels.close();
        }
        targets.check("process peak MB", bench::statusKb("VmHWM:") / 1024.0, "<", 600);
        fl::dmQuv->pgConn.close();
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_article_lists: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
