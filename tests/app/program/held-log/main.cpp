// sorvan, its log's file on a disk that stops answering in the first write whose lines hold the
// text of SORVAN_HELD_LOG_TEXT (the first write when it is unset): see HeldLogSink.
#include "HeldLogSink.h"

#include "app/program/ProgramMain.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <utility>

int main(int argc, char* argv[])
{
    using namespace sorvan;
    const QByteArray held = qgetenv("SORVAN_HELD_LOG_TEXT");
    return runSorvanProgram(argc, argv, {}, [held](std::unique_ptr<LogSink> file) -> std::unique_ptr<LogSink> {
        return std::make_unique<test::HeldLogSink>(std::move(file), held);
    });
}
