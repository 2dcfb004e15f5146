// The yardstick for the real program's start: a plain Qt program that reads a set file the
// straightforward way (the whole file at once, each line cut at its bars), one row per card and set,
// and shows the rows in a QTableView in a window titled as the deck editor is, so that
// bench/xvfb/startup_time.py waits for both the same way.
//
// Usage: tw_plain_table SET-FILE
#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// The fields of a record: number|name|rarities|sets|type|attribute|level|race|attack|defence|text|
enum Field { Number, Name, Rarities, Sets, Type, Attribute, Level, Race, Attack, Defence, Text, FieldCount };

// The file's bytes stay as read; a record is where its fields start in them.
struct Record {
    std::array<int, FieldCount + 1> at;  // the start of each field, and one past the last's bar
};

// A card printed in several sets is one row per set, with that printing's rarity.
struct Row {
    int record;
    int printing;
};

class SetModel : public QAbstractTableModel {
public:
    explicit SetModel(const QString& path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes_ = file.readAll();
        const char* data = bytes_.constData();
        const int size = int(bytes_.size());
        for (int start = 0; start < size;) {
            int end = int(bytes_.indexOf('\n', start));
            if (end < 0) end = size;
            Record r;
            int field = 0;
            r.at[0] = start;
            for (int i = start; i < end && field < FieldCount; ++i)
                if (data[i] == '|') r.at[++field] = i + 1;
            if (field == FieldCount) {
                records_.push_back(r);
                const int printings = int(std::count(data + r.at[Sets], data + r.at[Sets + 1] - 1, ';')) + 1;
                for (int i = 0; i < printings; ++i) rows_.push_back({int(records_.size()) - 1, i});
            }
            start = end + 1;
        }
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(std::size(kColumns)); }
    QVariant data(const QModelIndex& at, int role) const override {
        if (role != Qt::DisplayRole || !at.isValid() || at.row() >= int(rows_.size())) return {};
        const Row& row = rows_[std::size_t(at.row())];
        const Record& r = records_[std::size_t(row.record)];
        const Field f = kColumns[at.column()].field;
        QByteArray text = bytes_.mid(r.at[f], r.at[f + 1] - 1 - r.at[f]);
        if (f == Sets || f == Rarities) text = text.split(';').value(row.printing);
        return QString::fromLatin1(text);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= int(std::size(kColumns)))
            return {};
        return QString::fromLatin1(kColumns[section].title);
    }

private:
    struct Column {
        const char* title;
        Field field;
    };
    static constexpr Column kColumns[] = {
        {"Name", Name},           {"Set", Sets},    {"Rarity", Rarities}, {"Type", Type},
        {"Attribute", Attribute}, {"Level", Level}, {"ATK", Attack},      {"DEF", Defence}};
    QByteArray bytes_;
    std::vector<Record> records_;
    std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SET-FILE\n", argv[0]);
        return 2;
    }
    SetModel model(QString::fromLocal8Bit(argv[1]));
    QTableView view;
    view.setWindowTitle(QStringLiteral("Deck Shop"));
    view.verticalHeader()->hide();
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    return qt.exec();
}
