// Retrieving the data model of a database of 500 tables of 10 columns each,
// joined by 500 foreign keys (each table refers to the one before it, the
// first to the last): a new database info connects, lists the tables, reads
// the keys and every table's columns, and the model is built from them.
//
// PostgreSQL: BRINDLE_BENCH_PG_URL names a database on a server where the
// user may create databases, e.g. the test server of scripts/pg_test_server
// (its STATE_DIR/url); the benchmark makes a fresh database there and drops
// it afterwards. Without the variable it reports that and measures nothing.
// SQLite: a file in a temporary folder.
//
// The Large benchmarks retrieve the schema of large_schema.h, 1,000 and
// 10,000 tables of 20 columns, and write the model text as the brindle
// tool does; bytes_per_column is the size of that text per column, and
// the complexity line gives the growth from 1,000 to 10,000 tables.

#include "large_schema.h"

#include <brindle/datamodel/db_structure.h>
#include <brindle/datamodel/sql_db_info.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

using namespace brindle;

namespace {

constexpr int kTables = 500;
const QString kSetup = QStringLiteral("bench-setup");

QStringList schema()
{
    QStringList statements;
    const auto name = [](int i) { return QStringLiteral("t%1").arg(i, 3, 10, QChar(u'0')); };
    for (int i = 0; i < kTables; ++i)
        statements.append(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, ref INTEGER, "
                                         "title VARCHAR(40), amount DOUBLE PRECISION, due DATE, done BOOLEAN, "
                                         "price NUMERIC(10,2), stamp TIMESTAMP, note TEXT, rank SMALLINT)")
                              .arg(name(i)));
    // Keys are added once every table exists, so the first may refer to the last.
    for (int i = 0; i < kTables; ++i)
        statements.append(QStringLiteral("ALTER TABLE %1 ADD FOREIGN KEY (ref) REFERENCES %2 (id)")
                              .arg(name(i), name((i + kTables - 1) % kTables)));
    return statements;
}

void configure(TVxSqlDBInfo& info, const QSqlDatabase& db)
{
    info.SetDriverName(db.driverName());
    info.SetDatabaseName(db.databaseName());
    info.SetHostName(db.hostName());
    info.SetPort(db.port());
    info.SetUserName(db.userName());
    info.SetPassword(db.password());
}

// The database's model, retrieved through an info configured as db.
struct Retrieved {
    explicit Retrieved(const QSqlDatabase& db)
    {
        configure(info, db);
        model.SetDatabaseInfo(&info);
        model.RetriveDataModelInfo();
    }
    TVxSqlDBInfo info;
    TVxDBStructure model;
};

void retrieve(benchmark::State& state, const QSqlDatabase& db)
{
    for (auto _ : state) {
        const Retrieved retrieved(db);
        const TVxDBStructure& model = retrieved.model;
        if (model.TableCount() != kTables || model.LinkCount() != kTables || model.FieldCount() != kTables * 10) {
            state.SkipWithError("the model is not the schema's");
            return;
        }
    }
}

bool run(QSqlDatabase& db, const QString& sql, benchmark::State& state)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    state.SkipWithError(query.lastError().text().toStdString().c_str());
    return false;
}

// Makes a fresh database on the server of BRINDLE_BENCH_PG_URL, runs the
// script there and hands the database to measure, then drops it.
template <typename Measure>
void withPostgres(benchmark::State& state, const QString& script, Measure&& measure)
{
    const QUrl url(qEnvironmentVariable("BRINDLE_BENCH_PG_URL"));
    if (url.isEmpty()) {
        state.SkipWithError("BRINDLE_BENCH_PG_URL is not set (e.g. postgresql://USER:PASSWORD@HOST:PORT/DB)");
        return;
    }
    const QString fresh = QStringLiteral("brindle_bench_%1").arg(QCoreApplication::applicationPid());
    const QString freshConnection = kSetup + QStringLiteral("-fresh");
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kSetup);
        server.setHostName(url.host());
        server.setPort(url.port());
        server.setUserName(url.userName());
        server.setPassword(url.password());
        server.setDatabaseName(url.path().mid(1));
        if (!server.open()) {
            state.SkipWithError(server.lastError().text().toStdString().c_str());
        } else if (run(server, QStringLiteral("CREATE DATABASE %1").arg(fresh), state)) {
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(server, freshConnection);
                db.setDatabaseName(fresh);
                if (!db.open()) {
                    state.SkipWithError(db.lastError().text().toStdString().c_str());
                } else if (run(db, script, state)) {
                    db.close();
                    measure(db);
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(freshConnection);
            QSqlQuery(server).exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(fresh));
        }
        server.close();
    }
    QSqlDatabase::removeDatabase(kSetup);
}

// Makes an SQLite file of the statements, in one transaction, and hands it
// to measure.
template <typename Measure>
void withSQLite(benchmark::State& state, const QStringList& statements, Measure&& measure)
{
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSetup);
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.sqlite")));
        if (!db.open())
            state.SkipWithError(db.lastError().text().toStdString().c_str());
        bool ok = db.isOpen() && db.transaction();
        for (const QString& statement : statements)
            ok = ok && run(db, statement, state);
        if (ok && db.commit()) {
            db.close();
            measure(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kSetup);
}

void BM_RetrievePostgres(benchmark::State& state)
{
    withPostgres(state, schema().join(QStringLiteral(";\n")), [&](const QSqlDatabase& db) { retrieve(state, db); });
}

// The large schema retrieved and its model text written, as by
// brindle model --db URL.
void retrieveLarge(benchmark::State& state, const QSqlDatabase& db, int tables)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const Retrieved retrieved(db);
        const TVxDBStructure& model = retrieved.model;
        TStringList lines;
        model.SaveToStrings(lines);
        QByteArray text;
        {
            QTextStream out(&text);
            for (const QString& line : lines)
                out << line << '\n';
        }
        bytes = text.size();
        if (model.TableCount() != tables || model.FieldCount() != tables * 20
            || model.LinkCount() != bench::largeSchemaKeys(tables)) {
            state.SkipWithError("the model is not the schema's");
            return;
        }
    }
    state.SetComplexityN(tables);
    state.counters["bytes_per_column"] = static_cast<double>(bytes) / (tables * 20);
}

void BM_RetrieveLargePostgres(benchmark::State& state)
{
    const int tables = static_cast<int>(state.range(0));
    withPostgres(state, bench::largeSchemaScript(tables, bench::SchemaDialect::Postgres),
                 [&](const QSqlDatabase& db) { retrieveLarge(state, db, tables); });
}

void BM_RetrieveLargeSQLite(benchmark::State& state)
{
    const int tables = static_cast<int>(state.range(0));
    withSQLite(state, bench::largeSchemaStatements(tables, bench::SchemaDialect::SQLite),
               [&](const QSqlDatabase& db) { retrieveLarge(state, db, tables); });
}

void BM_RetrieveSQLite(benchmark::State& state)
{
    // SQLite takes no ALTER TABLE ... ADD FOREIGN KEY: the keys go into
    // the table definitions, which may name tables made later.
    QStringList statements = schema().mid(0, kTables);
    for (int i = 0; i < kTables; ++i)
        statements[i].replace(QStringLiteral("ref INTEGER"), QStringLiteral("ref INTEGER REFERENCES t%1 (id)")
                                                                 .arg((i + kTables - 1) % kTables, 3, 10, QChar(u'0')));
    withSQLite(state, statements, [&](const QSqlDatabase& db) { retrieve(state, db); });
}

} // namespace

// A fixed number of runs, so that each benchmark makes its database once.
BENCHMARK(BM_RetrievePostgres)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RetrieveSQLite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// The large schema at 1,000 and 10,000 tables, with the growth between.
void largeSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}
BENCHMARK(BM_RetrieveLargePostgres)->Apply(largeSizes);
BENCHMARK(BM_RetrieveLargeSQLite)->Apply(largeSizes);
