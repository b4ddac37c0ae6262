// Runs one insert script through the script component and through isql-fb,
// each on a fresh database made the same way, and prints both times.
// Usage: vu_bench_ibx [statements] [rounds]

#include "platform/ibx/Database.h"
#include "platform/core/Error.h"
#include "platform/ibx/Script.h"
#include "tests/fixtures/firebird/TempFirebirdDatabase.h"
#include "platform/ibx/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using fixtures::TempFirebirdDatabase;

namespace {

// The primary key makes a repeated ID fail, so a script that numbers its rows from 1 can run just
// once on each database.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                   "AMOUNT DOUBLE PRECISION, CREATED DATE)"),
};

// Hands back the path it was given, so the caller can write the script and name it in one
// expression. On return the stream is destroyed before the file, which flushes the buffered text
// while the file is still open.
QString writeScript(const QString &path, int statements)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::Error(QStringLiteral("Cannot write %1").arg(path));
    QTextStream out(&file);
    out << "SET SQL DIALECT 1;\n";
    for (int i = 1; i <= statements; ++i) {
        // The name holds a semicolon and a doubled quote, so a parser that cut at every semicolon
        // would break the statement. For 7 the stored name is "item 7; it's" and the amount 7.5.
        out << "INSERT INTO BENCH (ID, NAME, AMOUNT, CREATED) VALUES (" << i << ", 'item " << i
            << "; it''s', " << i << ".5, '2011-03-25');\n";
    }
    // The commit is part of the script, so both sides pay for it within their timed span.
    out << "COMMIT;\n";
    return path;
}

// The time includes starting the process and connecting. With -bail isql stops at the first
// failing statement and exits with an error code, instead of going on to the next insert.
qint64 runIsql(const TempFirebirdDatabase &db, const QString &script)
{
    QProcess isql;
    QElapsedTimer timer;
    timer.start();
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"),
                                            QStringLiteral("-user"), TempFirebirdDatabase::user(),
                                            QStringLiteral("-password"), TempFirebirdDatabase::password(),
                                            QStringLiteral("-i"), script, db.path()});
    // Also false when the program cannot be started or runs for more than ten minutes.
    if (!isql.waitForFinished(600000) || isql.exitCode() != 0)
        throw platform::Error(QStringLiteral("isql-fb failed: %1").arg(QString::fromLocal8Bit(isql.readAll())));
    return timer.elapsed();
}

// The clock starts before the script is read and stops after the database is closed, since isql
// has to read, connect and disconnect within its time too.
qint64 runComponent(const TempFirebirdDatabase &db, const QString &script)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Cannot read %1").arg(script));
    // The script is plain ASCII, so Latin-1 decodes it unchanged. Its final newline leaves an
    // empty last entry: 3 inserts give 5 lines and a list of 6.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    platform::ibx::Database database;
    platform::ibx::Transaction transaction;
    database.setDatabaseName(db.path());
    database.setParams(TempFirebirdDatabase::loginParams());
    database.setDefaultTransaction(&transaction);
    database.open();
    platform::ibx::Script component;
    component.setDatabase(&database);
    component.setScript(lines);
    component.executeScript();
    database.close();
    return timer.elapsed();
}

// Guards against a run that looks fast because it skipped rows. The count comes back as text and
// is compared as text.
void checkRows(const TempFirebirdDatabase &db, int expected)
{
    const QString count = db.value(QStringLiteral("SELECT COUNT(*) FROM BENCH"));
    if (count != QString::number(expected))
        throw platform::Error(QStringLiteral("%1 rows in %2, expected %3").arg(count, db.path()).arg(expected));
}

// Takes the list by value, so sorting leaves the caller's order alone. The list must not be empty.
// With an even count the upper middle value is taken: 5, 9, 7, 8 gives 8.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// An error ends the program with 1. The ratio is printed beside its target but has no effect on
// the exit code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int statements = args.size() > 1 ? args[1].toInt() : 10000;
    const int rounds = args.size() > 2 ? args[2].toInt() : 5;
    try {
        QTemporaryDir scratch;
        const QString script = writeScript(scratch.filePath(QStringLiteral("inserts.sql")), statements);
        QList<qint64> isqlTimes;
        QList<qint64> componentTimes;
        for (int round = 0; round < rounds; ++round) {
            // Alternate the order so neither side always finds a warm cache.
            TempFirebirdDatabase forIsql(kSchema);
            // Both databases are made before either clock starts, and anew in each round because
            // the script inserts the same IDs every time.
            TempFirebirdDatabase forComponent(kSchema);
            if (round % 2 == 0) {
                isqlTimes << runIsql(forIsql, script);
                componentTimes << runComponent(forComponent, script);
            } else {
                componentTimes << runComponent(forComponent, script);
                isqlTimes << runIsql(forIsql, script);
            }
            checkRows(forIsql, statements);
            checkRows(forComponent, statements);
            std::printf("round %d: isql-fb %lld ms, script component %lld ms\n", round + 1,
                        isqlTimes.last(), componentTimes.last());
        }
        const qint64 isql = median(isqlTimes);
        const qint64 component = median(componentTimes);
        // Times are whole milliseconds, so a very short isql run could be 0; the lower bound of 1
        // avoids dividing by it. 1300 ms against 1000 ms gives 1.30.
        const double ratio = double(component) / double(std::max<qint64>(isql, 1));
        std::printf("%d insert statements, median of %d rounds\n", statements, rounds);
        std::printf("isql-fb:          %lld ms\n", isql);
        std::printf("script component: %lld ms\n", component);
        std::printf("ratio:            %.2f (target at most 1.30)\n", ratio);
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "bench failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
