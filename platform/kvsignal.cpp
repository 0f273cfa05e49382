// kvsignal NAME WORD LONG: posts one message to the running Kelvane, as programs on the BBS
// side do. NAME is KV_PAGE_SYSOP, KV_CHECK_MAIL or KV_NEWQUEST; WORD and LONG are whole numbers.
// kvsignal --running: says whether a Kelvane of this user runs, and which.
// Exit codes: 0 delivered (or running), 1 wrong arguments, 2 no Kelvane is listening or the
// socket's directory fails its checks.

#include "platform/InstanceBus.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

const char* const Version = "kvsignal 1.16 Build 36";

void Usage(FILE* out)
{
    std::fputs("usage: kvsignal NAME WORD LONG\n"
               "       kvsignal --running\n"
               "Posts a message to the running Kelvane of this user.\n"
               "  NAME       KV_PAGE_SYSOP, KV_CHECK_MAIL or KV_NEWQUEST\n"
               "  WORD       the word number (KV_PAGE_SYSOP: the paging node)\n"
               "  LONG       the long number\n"
               "  --running  print the process id, home, board and display of the running Kelvane\n"
               "  --version  print the version\n"
               "Exit codes: 0 delivered, 1 wrong arguments, 2 no Kelvane is listening or its socket\n"
               "directory is not a private directory of this user.\n",
               out);
}

bool Number(const char* text, qint32& value)
{
    bool ok = false;
    value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts(Version);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--running") == 0) {
        QCoreApplication app(argc, argv);
        RunningKelvane running;
        QString error;
        if (!InstanceBus::AskRunning(running, &error)) {
            std::fprintf(stderr, "kvsignal: %s\n", qPrintable(error));
            return 2;
        }
        std::printf("Kelvane is running (pid %lld): home %s, board %s, display %s\n",
                    static_cast<long long>(running.pid), qPrintable(running.home), qPrintable(running.board),
                    running.display.isEmpty() ? "none" : qPrintable(running.display));
        return 0;
    }
    if (argc != 4) {
        std::fputs("kvsignal: give NAME WORD LONG, --running, --help or --version\n", stderr);
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    qint32 word = 0;
    qint32 lparam = 0;
    if (!InstanceBus::IsMessageName(name)) {
        std::fprintf(stderr, "kvsignal: unknown message %s (KV_PAGE_SYSOP, KV_CHECK_MAIL or KV_NEWQUEST)\n",
                     argv[1]);
        return 1;
    }
    if (!Number(argv[2], word) || !Number(argv[3], lparam)) {
        std::fprintf(stderr, "kvsignal: WORD and LONG must be whole numbers\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    QString error;
    if (!InstanceBus::SendToRunning(name, word, lparam, &error)) {
        std::fprintf(stderr, "kvsignal: %s\n", qPrintable(error));
        return 2;
    }
    return 0;
}
