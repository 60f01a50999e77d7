// The logistics partner's outbox fetched from the harness's sshd on 127.0.0.1: 1,000 despatch
// advices of 20 lines (about 4 KB each) for 1,000 sent documents among 500,000 articles, from the
// connection to the last advice applied; against a bare libssh loop in the same run (connect,
// login, list, open/read/close each file), the same loop with each file renamed into the archive,
// and, the reference, that loop with the same stores and applies sent by bare libpq; and the
// memory the fetch adds.
#include "BenchSupport.h"
#include "couriers/dsv/DsvExchange.h"
#include "tests/support/fakes/FakeSshd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <cstdio>
#include <fcntl.h>

namespace {

constexpr int kDocs = 1000;
constexpr int kLines = 20;

QByteArray advice(int doc) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DESADV><nr_aviz>DA-" + QByteArray::number(doc) + "</nr_aviz><doc_id>" +
                   QByteArray::number(1000000 + doc) + "</doc_id><data_expediere>2026-12-14T15:30:00+02:00</data_expediere><awb>AWB" +
                   QByteArray::number(doc) + "</awb><linii>\n";
    for (int j = 1; j <= kLines; ++j)
        x += "  <linie><nr_linie_comanda>" + QByteArray::number(j) + "</nr_linie_comanda><cod_art>C" +
             QByteArray::number((doc * kLines + j) % 500000 + 1) + "</cod_art><cantitate>" + QByteArray::number(j) +
             ".000</cantitate><lot>LOT-2026-12-" + QByteArray::number(j) + "</lot><observatii>livrat din depozitul extern, paletul " +
             QByteArray::number(j) + "</observatii></linie>\n";
    x += "</linii></DESADV>\n";
    // the partner's files carry more than the fields read: about 4 KB in all
    if (x.size() < 4096) x += "<!-- " + QByteArray(4090 - x.size(), 'r') + " -->\n";
    return x;
}

// Connect, log in, list the outbox, open/read/close each file; with `archive`, each file is then
// renamed into it. With `db`, each file is also stored as the fetch stores it and every stored
// advice applied by the same server function, all in one transaction rolled back at the end, so
// that the fetch meets the database as it was. -1 on failure.
double bareLoop(const FakeSshd& sshd, bool archive, int* files, bench::BareConnection* db = nullptr) {
    // The timer starts before the session is created, so connecting and logging in are part of the
    // figure, as in the fetch.
    QElapsedTimer t;
    t.start();
    ssh_session s = ssh_new();
    const unsigned int port = unsigned(sshd.port());
    // Passing 0 to SSH_OPTIONS_PROCESS_CONFIG keeps libssh from reading the user's ssh
    // configuration files into the session.
    int no = 0;
    ssh_options_set(s, SSH_OPTIONS_HOST, "127.0.0.1");
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    ssh_options_set(s, SSH_OPTIONS_USER, sshd.user().toUtf8().constData());
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no);
    // On a failed connect or password login, the error is printed and -1 returned after freeing
    // the session.
    if (ssh_connect(s) != SSH_OK || ssh_userauth_password(s, nullptr, sshd.password().toUtf8().constData()) != SSH_AUTH_SUCCESS) {
        std::fprintf(stderr, "bare loop: %s\n", ssh_get_error(s));
        ssh_free(s);
        return -1;
    }
    sftp_session f = sftp_new(s);
    sftp_init(f);
    const QByteArray outbox = sshd.path(QStringLiteral("outbox")).toUtf8();
    const QByteArray archived = sshd.path(QStringLiteral("outbox_archive")).toUtf8();
    QList<QByteArray> names;
    sftp_dir dir = sftp_opendir(f, outbox.constData());
    // Only regular files are kept, so directory entries such as . and .. are neither opened nor
    // counted.
    while (sftp_attributes a = sftp_readdir(f, dir)) {
        if (a->type == SSH_FILEXFER_TYPE_REGULAR) names << QByteArray(a->name);
        sftp_attributes_free(a);
    }
    sftp_closedir(dir);
    char buffer[65536];
    *files = 0;
    if (db) db->exec(QStringLiteral("begin"));
    for (const QByteArray& n : names) {
        // A file that cannot be opened is skipped and not counted.
        sftp_file file = sftp_open(f, (outbox + "/" + n).constData(), O_RDONLY, 0);
        if (!file) continue;
        QByteArray content;
        // The file is read in 64 KB blocks until sftp_read returns 0 or an error.
        for (ssize_t r; (r = sftp_read(file, buffer, sizeof buffer)) > 0;) content.append(buffer, r);
        sftp_close(file);
        // The conflict target is the sender, the name and the content's md5. The same file stored
        // twice keeps a single row, and a renamed copy with other content gets its own row.
        if (db)
            db->exec(QStringLiteral("insert into mesaje_externe (de_la_cine, nume_fisier, continut_fisier) values ('DSV', $1, $2) "
                                    "on conflict (de_la_cine, nume_fisier, md5(continut_fisier)) do nothing"),
                     {n, content});
        if (archive) sftp_rename(f, (outbox + "/" + n).constData(), (archived + "/" + n).constData());
        // Only files that yielded content count, so complete in main fails if any read came back
        // empty.
        if (!content.isEmpty()) ++*files;
    }
    if (db) {
        // After all stores, the pending DSV advices (DESADV in the name, not yet applied) are
        // applied in order of their take time. Each is identified to the server function by that
        // timestamp.
        PGresult* pending = PQexec(db->handle(), "select data_preluare_fisier from mesaje_externe where de_la_cine = 'DSV' "
                                                 "and data_preluare_in_quv is null and nume_fisier ilike '%DESADV%' "
                                                 "order by data_preluare_fisier");
        for (int i = 0; i < PQntuples(pending); ++i)
            db->exec(QStringLiteral("select o_dsv_preluare_xml_conf_livrare($1)"), {QByteArray(PQgetvalue(pending, i, 0))});
        PQclear(pending);
        // The rollback undoes every store and apply, so the later fetch finds the database as it
        // was before the reference.
        db->exec(QStringLiteral("rollback"));
    }
    sftp_free(f);
    ssh_disconnect(s);
    ssh_free(s);
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    bench::DatabaseCopy copy(a, QStringLiteral("dsv"));
    fl::Connection& c = copy.connection();
    std::printf("preparing 500,000 articles and %d documents of %d lines...\n", kDocs, kLines);
    std::fflush(stdout);
    bench::exec(c, QStringLiteral("insert into articol (articol, cod_art, um) "
                                  "select 'Articol DSV ' || g, 'C' || g, 'buc' from generate_series(1, 500000) g"));
    bench::exec(c, QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, doc_id) "
                                  "select date '2026-12-10', 'AVZ', 'B' || g, 'M01', 1000000 + g from generate_series(1, %1) g")
                       .arg(kDocs));
    bench::exec(c, QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant) "
                                  "select date '2026-12-10', 'AVZ', 'B' || g, 'Articol DSV ' || ((g * %2 + j) % 500000 + 1), j "
                                  "from generate_series(1, %1) g, generate_series(1, %2) j order by g, j")
                       .arg(kDocs)
                       .arg(kLines));
    bench::exec(c, QStringLiteral("insert into doc_stoc_extern (data_doc, tip_doc, nr_doc, firma_externalizare_stoc) "
                                  "select date '2026-12-10', 'AVZ', 'B' || g, 'DSV' from generate_series(1, %1) g")
                       .arg(kDocs));
    bench::exec(c, QStringLiteral("analyze articol; analyze doc; analyze doc_poz; analyze doc_stoc_extern"));

    FakeSshd sshd;
    fl::runSql(c,
               QStringLiteral("insert into firma_servicii_web (firma, client_id, user_name, user_pass, adresa_ip, magazie) "
                              "values ('DSV', '1', :u, :p, '127.0.0.1', 'M01')"),
               {{QStringLiteral("u"), sshd.user()}, {QStringLiteral("p"), sshd.password()}});
    QTemporaryDir home;
    {
        QFile known(home.filePath(QStringLiteral("known_hosts")));
        known.open(QIODevice::WriteOnly);
        known.write(sshd.knownHostsLine().toUtf8() + "\n");
    }
    // The modification times are one second apart in file order, ending kDocs seconds before now.
    // Names are zero-padded to five digits, e.g. DSV_DESADV_00007.xml, so name order matches
    // number order.
    const qint64 t0 = QDateTime::currentSecsSinceEpoch() - 2 * kDocs;
    qint64 bytes = 0;
    for (int d = 1; d <= kDocs; ++d) {
        const QByteArray x = advice(d);
        bytes += x.size();
        sshd.writeFile(QStringLiteral("outbox/DSV_DESADV_%1.xml").arg(d, 5, 10, QLatin1Char('0')), x, t0 + d);
    }

    int bareFiles = 0, renamedFiles = 0, fullFiles = 0;
    // The rename passes empty the outbox into the archive. This moves every file back so the next
    // pass lists all 1,000 again.
    const auto backToOutbox = [&] {
        for (const QString& n : sshd.entries(QStringLiteral("outbox_archive")))
            QDir().rename(sshd.path(QStringLiteral("outbox_archive/") + n), sshd.path(QStringLiteral("outbox/") + n));
    };
    // The order matters: the plain pass leaves the outbox full, and each renaming pass is followed
    // by backToOutbox. The fetch therefore starts with all files in the outbox.
    const double bare = bareLoop(sshd, false, &bareFiles);
    const double bareRenames = bareLoop(sshd, true, &renamedFiles);
    backToOutbox();
    // the reference: the same loop with the same stores, renames and applies
    bench::BareConnection bareDb(copy.params());
    const double reference = bareLoop(sshd, true, &fullFiles, &bareDb);
    backToOutbox();

    fl::couriers::DsvSettings settings;
    settings.port = sshd.port();
    settings.remoteFolder = sshd.root();
    // The fetch checks the host key against this known_hosts holding the fake sshd's line. The
    // global file is a path in the temporary home that is never created.
    settings.knownHosts = home.filePath(QStringLiteral("known_hosts"));
    settings.globalKnownHosts = home.filePath(QStringLiteral("none"));
    fl::couriers::DsvExchange exchange(c, settings);
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    fl::couriers::DsvExchange::Fetched r;
    try {
        r = exchange.fetchMessages();
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "fetch: %s\n", qPrintable(e.message()));
        return 1;
    }
    const double ours = bench::msSince(t);
    const long addedKb = bench::statusKb("VmHWM:") - before;
    // The run counts only if the fetch stored and applied every advice with no failures and each
    // bare pass saw every file. Otherwise the bench returns 1 whatever the targets say.
    const bool complete = r.stored == kDocs && r.applied == kDocs && r.failed.isEmpty() && bareFiles == kDocs && renamedFiles == kDocs &&
                          fullFiles == kDocs;
    std::printf("DSV outbox of %d advices (%d lines, %.1f MB): fetch %.0f ms (connect %lld, list %lld, store and archive %lld, apply %lld); "
                "bare libssh loop %.0f ms, with renames %.0f ms, with renames, stores and applies %.0f ms; "
                "memory added %.1f MB%s\n",
                kDocs, kLines, bytes / 1048576.0, ours, r.connectMs, r.listMs, r.takeMs, r.applyMs, bare, bareRenames, reference,
                addedKb / 1024.0, complete ? "" : " INCOMPLETE");
    if (!complete)
        std::fprintf(stderr, "stored %d, applied %d, failed %lld, bare %d, renamed %d\n%s\n", r.stored, r.applied, qlonglong(r.failed.size()),
                     bareFiles, renamedFiles, qPrintable(r.text()));
    bench::Targets targets("bench_dsv_fetch");
    // Target: the fetch at most 1.5 times the reference loop with renames, stores and applies.
    targets.ratio("fetch against the bare loop with renames, stores and applies", ours, reference, "<=", 1.5);
    // Target: under 50 MB of peak memory added over the resident size before the fetch.
    targets.check("memory added MB", addedKb / 1024.0, "<", 50);
    return complete ? targets.exitCode() : 1;
}
