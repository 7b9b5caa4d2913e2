/*
 * Turns a finished LoadReport into text in two encodings: failure messages stay UTF-8, while page
 * lines and the status word become code page 932. The functions only read the report and share no
 * state, so their order is free.
 */
#include "ZarnLoadReport.h"

#include "ZarnError.h"
#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnTextCodec.h"

namespace zarn {
namespace {

void AppendProblems(std::vector<std::string>& lines, std::string_view heading,
                    const std::vector<PluginProblem>& problems)
{
    // Not even the blank line is added for an empty list, so a report without problems yields no
    // lines.
    if (problems.empty())
        return;
    lines.emplace_back();
    lines.push_back(ToCp932(heading));
    for (const PluginProblem& problem : problems) {
        lines.push_back(PathText(problem.path));
        lines.push_back("  " + ToCp932(problem.reason));
    }
}

}  // namespace

std::string FailureMessage(const PluginProblem& failed)
{
    // PathShown rather than PathText, since the reason is UTF-8 and both end up in one string.
    return QuotedMessage(PathShown(failed.path), messages::kReadFailed) + failed.reason;
}

std::string FailureMessages(const LoadReport& report)
{
    std::string text;
    for (const PluginProblem& failed : report.failed)
        text += (text.empty() ? "" : "\n") + FailureMessage(failed);
    return text;
}

std::vector<std::string> ProblemLines(const LoadReport& report)
{
    std::vector<std::string> lines;
    AppendProblems(lines, messages::kFailedHeading, report.failed);
    AppendProblems(lines, messages::kSkippedHeading, report.skipped);
    return lines;
}

std::string LoadWord(const LoadReport& report)
{
    const std::string loaded = std::to_string(report.loaded);
    // Skipped files don't count: 3 loaded, 0 failed and 2 skipped still gives the short form with
    // 3.
    if (!report.AnyFailed())
        return ToCp932(messages::kLoadWord[0]) + loaded + ToCp932(messages::kLoadWord[1]);
    const auto& parts = messages::kLoadFailedWord;
    return ToCp932(parts[0]) + loaded + ToCp932(parts[1]) + std::to_string(report.failed.size()) + ToCp932(parts[2]);
}

}  // namespace zarn
