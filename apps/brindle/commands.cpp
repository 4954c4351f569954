#include "commands.h"

#include "query_session.h"

#include <brindle/datamodel/db_structure.h>
#include <brindle/datamodel/sql_formats.h>

namespace brindle::cli {
namespace {

// Lists the operator catalogue of a new model: name, caption, SQL template,
// value kind, number of values and the field types it applies to.
void runOperators(const Flags&, QTextStream& out)
{
    TVxDBStructure model;
    for (int i = 0; i < model.OperatCount(); ++i) {
        const TDSOperator* op = model.Operators(i);
        out << op->Name() << '\t' << op->DisplayName() << '\t' << op->SQLExpr() << '\t'
            << ValueKindToStr(op->ValueKind()) << '\t' << op->ParamCount() << '\t'
            << FieldTypeNames(op->AppliedTypes).join(u',') << '\n';
    }
}

std::vector<FlagInfo> joined(std::initializer_list<std::vector<FlagInfo>> lists)
{
    std::vector<FlagInfo> all;
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

const std::vector<FlagInfo> kRunFlags = {
    {"--db", "URL", "sqlite:PATH, sqlite::memory:, postgresql://USER[:PASSWORD]@HOST[:PORT]/DB or DRIVER://..."},
    {"--format", "FORMAT", "table (default) or csv"},
};

bool leaveToProcessEnd = false;

} // namespace

void SetLeaveToProcessEnd(bool leave) { leaveToProcessEnd = leave; }

bool LeaveToProcessEnd() { return leaveToProcessEnd; }

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {"sql",
         "brindle sql --model M --query Q [--syntax S] [--options O] [--top T] [--limit L] [--main-table N]",
         "print the SQL statement of a stored query", joined({QueryFileFlags(), StatementFlags()}), RunSqlCommand},
        {"text", "brindle text --model M --query Q", "print the readable text of a stored query's conditions",
         QueryFileFlags(), RunTextCommand},
        {"params", "brindle params --model M --query Q",
         "print the parameters of a stored query: NAME, DISPLAY NAME, TYPE NAME and FULL VALUE, tab-separated",
         QueryFileFlags(), RunParamsCommand},
        {"import", "brindle import --model M [--sql FILE] [--syntax S]",
         "read a SELECT statement into a new query and print the query text", ImportFlags(), RunImportCommand},
        {"run",
         "brindle run --model M --query Q --db URL [--format csv|table] [--syntax S] [--options O] [--top T] "
         "[--limit L] [--main-table N]",
         "run a stored query against a database and print the rows", joined({QueryFileFlags(), kRunFlags,
         StatementFlags()}), RunRunCommand},
        {"model", "brindle model --db URL [--xml]",
         "print the data model of a database's tables, columns and foreign keys",
         {kRunFlags[0], {"--xml", nullptr, "the model XML document instead of the model text"}}, RunModelCommand},
        {"convert", "brindle convert --model M --to text|xml",
         "print a data model in the model text format or as the model XML document", ConvertFlags(),
         RunConvertCommand},
        {"operators", "brindle operators", "list the operator catalogue of a new data model", {}, runOperators},
    };
    return commands;
}

QString CommandUsage(const Command& command)
{
    QString text = QStringLiteral("Usage: %1\n  %2\n").arg(QLatin1String(command.synopsis),
                                                           QLatin1String(command.summary));
    if (command.flags.empty())
        return text;
    text += QStringLiteral("\nOptions:\n");
    for (const FlagInfo& flag : command.flags) {
        const QString head = QLatin1String(flag.name) + u' ' + QLatin1String(flag.valueName);
        text += QStringLiteral("  %1  %2\n").arg(head, -18).arg(QLatin1String(flag.help));
    }
    text += QStringLiteral("A file name \"-\" reads standard input.\n");
    return text;
}

QString ToolUsage()
{
    QString text = QStringLiteral("Usage: brindle COMMAND [OPTIONS]\n"
                                  "       brindle COMMAND --help\n"
                                  "       brindle --help | --version\n\nCommands:\n");
    for (const Command& c : Commands())
        text += QStringLiteral("  %1\n      %2\n").arg(QLatin1String(c.synopsis), QLatin1String(c.summary));
    return text;
}

} // namespace brindle::cli
