#include "ZarnTextStore.h"

#include <QLocale>

#include <algorithm>

#include "ZarnLines.h"
#include "ZarnWindowTexts.h"

namespace {

std::size_t Count(int lines)
{
    return static_cast<std::size_t>(lines);
}

bool IsSpace(QChar c)
{
    return c == u'\n' || c.isSpace();
}

std::string TooLongMessage(qsizetype limit)
{
    // English grouping whatever the user's locale: the default limit reads 2,000,000,000.
    const QString count = QLocale(QLocale::English).toString(static_cast<qlonglong>(limit));
    return std::string(zarn::window_texts::kTextTooLong[0]) + count.toStdString() + zarn::window_texts::kTextTooLong[1];
}

}  // namespace

ETextTooLong::ETextTooLong(qsizetype limit) : EUiError(QString::fromStdString(TooLongMessage(limit)))
{}

TZarnTextStore::TZarnTextStore() : FStarts{0}
{}

QString TZarnTextStore::Normalize(QString text)
{
    // A text without CR is handed back as it is, without a copy of a buffer it shares.
    if (!text.contains(u'\r')) {
        return text;
    }
    // Never longer than it was: rewritten in place, in the block it came in.
    text.truncate(static_cast<qsizetype>(zarn::NormalizeLineEnds(text.data(), static_cast<std::size_t>(text.size()))));
    return text;
}

// The last line has no following start to count back from, so it ends at the end of the text.
int TZarnTextStore::LineEnd(int line) const
{
    const auto next = static_cast<std::size_t>(line) + 1;
    return next < FStarts.size() ? static_cast<int>(FStarts[next]) - 1 : Size();
}

QStringView TZarnTextStore::Line(int line) const
{
    const int start = LineStart(line);
    return QStringView(FText).mid(start, LineEnd(line) - start);
}

int TZarnTextStore::LineOf(int pos) const
{
    const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), static_cast<std::uint32_t>(std::max(pos, 0)));
    return static_cast<int>(it - FStarts.begin()) - 1;
}

int TZarnTextStore::LongestLine() const
{
    int best = 0;
    // Below any real length, so even a text of one empty line sets best; on a tie the first line
    // wins.
    int bestLength = -1;
    for (int line = 0; line < LineCount(); ++line) {
        const int length = LineLength(line);
        if (length > bestLength) {
            best = line;
            bestLength = length;
        }
    }
    return best;
}

void TZarnTextStore::CheckFits(qsizetype removed, qsizetype inserted) const
{
    if (!Fits(FText.size(), removed, inserted, FLimit)) {
        throw ETextTooLong(FLimit);
    }
}

zarn::LineChange TZarnTextStore::Replace(int pos, int len, QStringView text)
{
    CheckFits(len, text.size());
    const int first = LineOf(pos);
    const int last = LineOf(pos + len);
    FText.replace(pos, len, text.data(), text.size());

    std::vector<std::uint32_t> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            starts.push_back(static_cast<std::uint32_t>(pos + i + 1));
        }
    }
    // Lines behind the edit keep their text and move by the difference in length (modulo 2^32, which
    // is exact for every start that stays within the text).
    const auto delta = static_cast<std::uint32_t>(static_cast<qsizetype>(text.size()) - len);
    for (auto it = FStarts.begin() + last + 1; it != FStarts.end(); ++it) {
        *it += delta;
    }
    const auto from = FStarts.begin() + first + 1;
    const auto to = FStarts.begin() + last + 1;
    if (static_cast<std::size_t>(to - from) == starts.size()) {
        std::copy(starts.begin(), starts.end(), from);
    } else {
        const auto at = FStarts.erase(from, to);
        FStarts.insert(at, starts.begin(), starts.end());
    }
    return zarn::LineChange{Count(first), Count(last - first + 1), starts.size() + 1};
}

zarn::LineChange TZarnTextStore::Replace(int pos, int len, QString&& text)
{
    // A paste over everything is the common case for a million lines: no second copy of them.
    if (pos == 0 && len == Size()) {
        return Adopt(std::move(text));
    }
    return Replace(pos, len, QStringView(text));
}

zarn::LineChange TZarnTextStore::SetText(QString text)
{
    return Adopt(Normalize(std::move(text)));
}

zarn::LineChange TZarnTextStore::Adopt(QString text)
{
    CheckFits(FText.size(), text.size());
    const int oldLines = LineCount();
    // A text taken over whole grows to its room in place: the allocator moves a large block's pages,
    // not its bytes.
    FText = std::move(text);
    // A text that comes back (an undo) has its room already; Qt would move it to a block of the same size.
    if (FText.capacity() < Room(FText.size())) {
        FText.reserve(Room(FText.size()));
    }
    const auto breaks = static_cast<qsizetype>(std::count(FText.cbegin(), FText.cend(), u'\n'));
    FStarts.clear();
    FStarts.shrink_to_fit();
    FStarts.reserve(static_cast<std::size_t>(Room(breaks)));
    FStarts.push_back(0);
    const QChar* data = FText.constData();
    const qsizetype n = FText.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == u'\n') {
            FStarts.push_back(static_cast<std::uint32_t>(i + 1));
        }
    }
    return zarn::LineChange{0, Count(oldLines), Count(LineCount())};
}

void TZarnEditLog::Add(const TZarnTextStore& store, int pos, QString removed, int insertedLen, int anchorBefore,
                       int cursorBefore, Kind kind)
{
    // Redo records hold positions in the text as it was before this edit, so they are dropped even
    // when the edit merges into the last record.
    FRedo.clear();
    if (!FSealed && !FUndo.empty() && FUndo.back().kind == kind) {
        Record& last = FUndo.back();
        switch (kind) {
            case Kind::Typing: {
                // A word ends where a typed character follows a space or a line break.
                const bool adjoins = removed.isEmpty() && pos == last.pos + last.insertedLen;
                // After "ab ", a typed "c" at 3 has a space before it and starts a record; a
                // second space there would still extend the old one.
                const bool newWord =
                    pos > 0 && insertedLen > 0 && IsSpace(store.Text()[pos - 1]) && !IsSpace(store.Text()[pos]);
                if (adjoins && !newWord) {
                    last.insertedLen += insertedLen;
                    return;
                }
                break;
            }
            case Kind::Backspace:
                // Backspace runs towards the start: removing "c" at 2 and then "b" at 1 fits
                // because 1 + 1 is 2, and the record becomes "bc" at 1.
                if (insertedLen == 0 && last.insertedLen == 0 && pos + removed.size() == last.pos) {
                    last.removed.prepend(removed);
                    last.pos = pos;
                    return;
                }
                break;
            case Kind::Delete:
                // Forward deletion stays at one position while the text moves up to it, so each
                // piece goes behind the earlier ones.
                if (insertedLen == 0 && last.insertedLen == 0 && pos == last.pos) {
                    last.removed.append(removed);
                    return;
                }
                break;
            case Kind::Other: break;
        }
    }
    // Only a new record stores the selection. Merged edits leave it alone, so undo restores the
    // one from before the whole group.
    Record record;
    record.pos = pos;
    record.removed = std::move(removed);
    record.insertedLen = insertedLen;
    record.anchorBefore = anchorBefore;
    record.cursorBefore = cursorBefore;
    record.kind = kind;
    FUndo.push_back(std::move(record));
    FSealed = kind == Kind::Other;
}

void TZarnEditLog::Clear()
{
    FUndo.clear();
    FRedo.clear();
    FSealed = true;
}

zarn::LineChange TZarnEditLog::Undo(TZarnTextStore& store, int& anchor, int& cursor)
{
    Record record = std::move(FUndo.back());
    FUndo.pop_back();
    record.inserted = store.Text().mid(record.pos, record.insertedLen);
    record.removedLen = static_cast<int>(record.removed.size());
    // Moved in, so a whole text is taken over without a copy.
    const zarn::LineChange change = store.Replace(record.pos, record.insertedLen, std::move(record.removed));
    record.removed = QString();
    anchor = record.anchorBefore;
    cursor = record.cursorBefore;
    FRedo.push_back(std::move(record));
    FSealed = true;
    return change;
}

zarn::LineChange TZarnEditLog::Redo(TZarnTextStore& store, int& anchor, int& cursor)
{
    Record record = std::move(FRedo.back());
    FRedo.pop_back();
    record.removed = store.Text().mid(record.pos, record.removedLen);
    // Moved in, so a whole text is taken over without a copy.
    record.insertedLen = static_cast<int>(record.inserted.size());
    const zarn::LineChange change = store.Replace(record.pos, record.removedLen, std::move(record.inserted));
    record.inserted = QString();
    anchor = cursor = record.pos + record.insertedLen;
    FUndo.push_back(std::move(record));
    FSealed = true;
    return change;
}
