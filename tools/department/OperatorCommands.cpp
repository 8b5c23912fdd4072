/*
 * Runs the operator commands against the state file named by --db. run picks a method by the
 * command word. Each method opens its own connection through StateFile::open and hands the work to
 * a book, publisher, report or switch board. The helpers turn option texts into checked values and
 * throw DepartmentError on any bad one. Every method returns 0, and failures leave only by
 * exception.
 */
#include "OperatorCommands.h"

#include <iostream>
#include <map>

#include "CommandLine.h"
#include "DateText.h"
#include "Decimal.h"
#include "DepartmentError.h"
#include "PublishedReport.h"
#include "Publisher.h"
#include "ReceivedReport.h"
#include "RequestBook.h"
#include "ServiceMethods.h"
#include "SoapAnswer.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "StateFile.h"
#include "SwitchBoard.h"

namespace department {

namespace {

long long wholeNumber(const std::string& text, const std::string& what)
{
    // stoll skips leading whitespace and accepts a sign. Requiring every character to be used
    // rejects "12abc", and empty or out-of-range text lands in the catch, so all bad input gets
    // one message.
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    throw DepartmentError(what + " must be a whole number: " + text);
}

// With a single published institution, --lpu may be left out.
std::string institution(SqliteDb& db, const CommandLine& line)
{
    if (auto lpu = line.value("--lpu"))
        return *lpu;
    // Without --lpu the institutions table must hold exactly one row; none and several each fail
    // with a hint.
    SqliteStatement query = db.prepare("SELECT id FROM institutions");
    if (!query.next())
        throw DepartmentError("no institution is published; give --lpu");
    const std::string only = query.text(0);
    if (query.next())
        throw DepartmentError("several institutions are published; give --lpu");
    return only;
}

RequestKey requestKey(SqliteDb& db, const CommandLine& line)
{
    RequestKey key;
    key.lpu = institution(db, line);
    // --ltype becomes a number, while the two dates stay text once they are checked.
    key.ltype = static_cast<int>(wholeNumber(line.required("--ltype"), "--ltype"));
    key.dateReq = line.required("--date-req");
    key.dateVer = line.required("--date-ver");
    if (!datetext::isDate(key.dateReq) || !datetext::isDate(key.dateVer))
        throw DepartmentError("--date-req and --date-ver are dates YYYY-MM-DD");
    return key;
}

std::string moment(const CommandLine& line)
{
    // Without --at the current local moment is used, and a given one must have the full
    // YYYY-MM-DDTHH:MM:SS shape.
    const std::string at = line.value("--at").value_or(datetext::now());
    if (!datetext::isDateTime(at))
        throw DepartmentError("--at must be YYYY-MM-DDTHH:MM:SS");
    return at;
}

std::map<long long, std::string> changedQuantities(const CommandLine& line)
{
    std::map<long long, std::string> changed;
    for (const std::string& item : line.values("--ko")) {
        const size_t eq = item.find('=');
        // An item without '=' or with a bad quantity fails. "15=2,5" sets medicine 15 to "2.5",
        // and a repeated id keeps its last quantity.
        auto ko = eq == std::string::npos ? std::nullopt : decimal::normalize(item.substr(eq + 1));
        if (!ko)
            throw DepartmentError("--ko takes MEDICINE_ID=QUANTITY: " + item);
        changed[wholeNumber(item.substr(0, eq), "the medicine id of --ko")] = *ko;
    }
    return changed;
}

// "METHOD" or "METHOD=VALUE", the method checked against the service's operations.
std::pair<std::string, std::string> methodAndValue(const std::string& item, bool valueRequired)
{
    const size_t eq = item.find('=');
    const std::string method = item.substr(0, eq);
    // Without '=', the whole item is the method and the value is empty, so "SendReq=" and
    // "SendReq" both fail when a value is required.
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    if (!ServiceMethods::find(method))
        throw DepartmentError("unknown method " + method);
    if (valueRequired && value.empty())
        throw DepartmentError("give " + method + "=VALUE");
    return {method, value};
}

} // namespace

// --db is required before the command is even looked at, so a missing --db fails at construction.
OperatorCommands::OperatorCommands(const CommandLine& line) : line_(line), db_(line.required("--db")) {}

int OperatorCommands::run()
{
    const std::string& command = line_.command();
    if (command == "publish")
        return publish();
    if (command == "accept" || command == "reject" || command == "visa" || command == "approve")
        return decide();
    if (command == "received")
        return received();
    if (command == "published")
        return published();
    if (command == "calls")
        return calls();
    if (command == "batches")
        return batches();
    // The switches may also be given without the command word.
    const bool switchOptions = line_.has("--fault") || line_.has("--delay") || line_.has("--bad-structure")
                               || line_.has("--pad") || line_.has("--garbage")
                               || line_.has("--refuse") || line_.has("--refuse-part") || line_.has("--clear")
                               || line_.has("--clear-all");
    // --times and --method alone do not count as switch options, so with no command word they end
    // in the unknown-command error.
    if (command == "switch" || (command.empty() && switchOptions))
        return switches();
    throw DepartmentError("unknown command " + command + " (see --help)");
}

int OperatorCommands::publish()
{
    // Exactly one positional word, the publish file, is accepted.
    if (line_.positional().size() != 1)
        throw DepartmentError("publish takes one file");
    SqliteDb db = StateFile::open(db_);
    Publisher(db).publishFile(line_.positional().front());
    return 0;
}

int OperatorCommands::decide()
{
    SqliteDb db = StateFile::open(db_);
    const RequestKey key = requestKey(db, line_);
    RequestBook book(db);
    const std::string& command = line_.command();
    // Only visa reaches the last branch, since run sends no other words here.
    if (command == "accept") {
        book.accept(key, moment(line_));
    } else if (command == "reject") {
        book.reject(key, moment(line_), line_.required("--text"));
    } else if (command == "approve") {
        book.approve(key, moment(line_), changedQuantities(line_));
    } else {
        const long long kind = wholeNumber(line_.required("--kind"), "--kind");
        // With --remove the visa of that kind is taken off and --text is not asked for.
        if (line_.has("--remove"))
            book.removeVisa(key, kind);
        else
            book.visa(key, kind, line_.required("--text"));
    }
    return 0;
}

int OperatorCommands::received()
{
    SqliteDb db = StateFile::open(db_);
    // The filter values are passed as typed, without the checks that requestKey applies.
    ReceivedReport::Filter filter{line_.value("--lpu"), line_.value("--ltype"), line_.value("--date-req"),
                                  line_.value("--date-ver")};
    std::cout << ReceivedReport(db).received(filter, line_.has("--requests-only"));
    return 0;
}

int OperatorCommands::published()
{
    SqliteDb db = StateFile::open(db_);
    std::cout << PublishedReport(db).published();
    return 0;
}

int OperatorCommands::calls()
{
    SqliteDb db = StateFile::open(db_);
    std::cout << ReceivedReport(db).calls(line_.value("--method"));
    return 0;
}

int OperatorCommands::batches()
{
    SqliteDb db = StateFile::open(db_);
    std::cout << ReceivedReport(db).batchLines(line_.value("--lpu"));
    return 0;
}

int OperatorCommands::switches()
{
    SqliteDb db = StateFile::open(db_);
    SwitchBoard board(db);
    // Clearing runs before setting, so "--clear SendReq --fault SendReq" leaves the new fault in
    // place; names given to --clear are still checked as methods.
    if (line_.has("--clear-all"))
        board.clearAll();
    for (const std::string& method : line_.values("--clear"))
        board.clear(methodAndValue(method, false).first);
    setSwitches(board);
    // The whole switch list is printed after the changes, as in "SendReq fault boom (3 more)" when
    // a count remains.
    for (const SwitchBoard::Entry& entry : board.list())
        std::cout << entry.method << ' ' << entry.kind << ' ' << entry.value
                  << (entry.remaining ? " (" + std::to_string(*entry.remaining) + " more)" : std::string()) << '\n';
    return 0;
}

void OperatorCommands::setSwitches(SwitchBoard& board)
{
    // One --times count applies to every switch set in this call.
    std::optional<long long> times;
    if (auto value = line_.value("--times"))
        times = wholeNumber(*value, "--times");
    for (const std::string& item : line_.values("--fault")) {
        auto [method, text] = methodAndValue(item, false);
        board.set(method, "fault", text, times);
    }
    for (const std::string& item : line_.values("--delay")) {
        auto [method, seconds] = methodAndValue(item, true);
        const auto normalized = decimal::normalize(seconds);
        // The value is known to be non-empty here, so seconds[0] exists. A negative delay is
        // refused, and "1,5" is stored as "1.5".
        if (!normalized || seconds[0] == '-')
            throw DepartmentError("--delay takes METHOD=SECONDS");
        board.set(method, "delay", *normalized, times);
    }
    for (const std::string& item : line_.values("--bad-structure")) {
        auto [method, kind] = methodAndValue(item, false);
        if (kind.empty())
            kind = "no-result";
        if (!SoapAnswer::isDamageKind(kind))
            throw DepartmentError("unknown bad-structure kind " + kind);
        board.set(method, "bad-structure", kind, times);
    }
    // option + 2 skips the leading "--", so the switch kinds are "pad" and "garbage". The byte
    // count is stored as typed once it is checked to be at least 1.
    for (const char* option : {"--pad", "--garbage"}) {
        for (const std::string& item : line_.values(option)) {
            auto [method, bytes] = methodAndValue(item, true);
            if (wholeNumber(bytes, option) < 1)
                throw DepartmentError(std::string(option) + " takes METHOD=BYTES with BYTES from 1");
            board.set(method, option + 2, bytes, times);
        }
    }
    for (const std::string& item : line_.values("--refuse")) {
        auto [method, text] = methodAndValue(item, true);
        // Only SendReq and SendWREG take a refusal; other known methods fail here.
        if (method != "SendReq" && method != "SendWREG")
            throw DepartmentError("--refuse applies to SendReq and SendWREG");
        board.set(method, "refuse", text, times);
    }
    // The Nth register batch from now on is refused, once; the batches around it go through.
    if (auto value = line_.value("--refuse-part")) {
        const auto equals = value->find('=');
        const std::string number = value->substr(0, equals);
        // Only the last --refuse-part counts, since value() returns the last one given.
        const long long part = wholeNumber(number, "--refuse-part");
        if (part < 1)
            throw DepartmentError("--refuse-part takes N[=TEXT] with N from 1");
        const std::string text = equals == std::string::npos ? "Часть " + number + " отклонена Департаментом"
                                                             : value->substr(equals + 1);
        // N goes where the other switches take the --times count, so --times has no effect on this
        // one; without =TEXT, the default text carries N as typed.
        board.set("SendWREG", "refuse-part", text, part);
    }
}

} // namespace department
