// parvenox-department: our stand-in for the regional health Department's SOAP web service,
// with the operator's command line on the same state file.

#include <iostream>

#include "CommandLine.h"
#include "DepartmentError.h"
#include "HttpServer.h"
#include "OperatorCommands.h"
#include "ServiceDispatcher.h"
#include "StateFile.h"

namespace {

// Printed in the usage text and used by `serve` when no --namespace is given.
constexpr const char* kDefaultNamespace = "http://department.parvenox.local/webservices";

// Printed for --help and when the program is run with no command at all.
void printUsage()
{
    std::cout << "parvenox-department: the Department's SOAP web service, for tests and the demo\n"
                 "\n"
                 "  serve --db STATE.sqlite --port N [--namespace URI]\n"
                 "      serve on 127.0.0.1:N (0: a free port, printed as \"listening on PORT\")\n"
                 "      default namespace: "
              << kDefaultNamespace
              << "\n"
                 "  publish --db STATE.sqlite FILE.json      publish references, periods and allowed lists\n"
                 "  accept  --db S KEY [--at T]               accept a received request for review\n"
                 "  reject  --db S KEY --text TEXT [--at T]   reject it with a reason\n"
                 "  visa    --db S KEY --kind N --text TEXT   put the visa of specialist kind N (>1)\n"
                 "  visa    --db S KEY --kind N --remove      take the visa away\n"
                 "  approve --db S KEY [--ko ID=QTY]... [--at T]  approve, changing quantities\n"
                 "  received --db S [--lpu C] [--ltype L] [--date-req D] [--date-ver D] [--requests-only]\n"
                 "          the request versions, uploads and batches received, as JSON\n"
                 "  published --db S                         the periods, allowed lists and file kinds as a publish file\n"
                 "  calls   --db S [--method M]               the call log as JSON\n"
                 "  batches --db S [--lpu C]                  the register batches received, one a line\n"
                 "  switch  --db S [--fault M[=TEXT]] [--delay M=SECONDS] [--bad-structure M[=KIND]]\n"
                 "          [--pad M=BYTES] [--garbage M=BYTES]\n"
                 "          [--refuse M=TEXT] [--refuse-part N[=TEXT]] [--times N] [--clear M] [--clear-all]\n"
                 "      KIND: no-body, no-response, no-result (default), bad-record, no-field:NAME\n"
                 "\n"
                 "  KEY: [--lpu CODE] --ltype 1|2|7 --date-req YYYY-MM-DD --date-ver YYYY-MM-DD\n"
                 "  T: YYYY-MM-DDTHH:MM:SS (default: now)\n";
}

// Runs the SOAP service in the foreground; its return value becomes the process exit code.
int serve(const department::CommandLine& line)
{
    const std::string db = line.required("--db");
    department::StateFile::open(db); // creates the state file before the first call
    // `std::stoi` throws on a port that is not a number, and `main` reports that as an error with
    // exit code 2.
    const int port = std::stoi(line.required("--port"));
    // The dispatcher gets the path rather than an open file, so the file is opened again by
    // whatever it calls.
    department::ServiceDispatcher dispatcher(db, line.value("--namespace").value_or(kDefaultNamespace));
    // The dispatcher is moved into the server, which owns it while `run` listens on the port.
    return department::HttpServer(std::move(dispatcher)).run(port);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const department::CommandLine line(argc, argv);
        // A bare `argc < 2` means no command was given: usage is printed and the exit code is 0,
        // not an error.
        if (line.has("--help") || argc < 2) {
            printUsage();
            return 0;
        }
        // Only "serve" is handled here; every other command word, known or not, is passed on to
        // OperatorCommands.
        if (line.command() == "serve")
            return serve(line);
        return department::OperatorCommands(line).run();
    } catch (const std::exception& error) {
        std::cerr << "parvenox-department: " << error.what() << std::endl;
        return 2;
    }
}
