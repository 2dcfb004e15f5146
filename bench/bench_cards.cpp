// The card data at the scale of a large set file: the set load, the start-up road to the deck
// editor's first search, the searches and the lookups, each beside the plain reference of
// bench/plain_cards.hpp and the tighter one of bench/tight_cards.hpp doing the same work in the
// same process.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_sets.hpp"
#include "bench/headless_table.hpp"
#include "bench/plain_cards.hpp"
#include "bench/tight_cards.hpp"
#include "cards/card_lookup.hpp"
#include "cards/helpers.hpp"
#include "cards/loadset.hpp"
#include "cards/main.hpp"
#include "cards/set_file.hpp"
#include "deckeditor/deck_counts.hpp"
#include "deckeditor/deckmaker.hpp"
#include "deckeditor/search.hpp"
#include "platform/forms/app.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace {

using tw::bench::kEntries;
// Times the card data's load, the start-up road, lookups, editor searches and a deck recount, each
// with untimed setup and teardown around the measured call. Most benchmarks also record heap
// growth from before the load to just before teardown, so bytes_per_entry counts what a loaded
// table still holds. The program's database is checked for kEntries + 1 entries. The lookup and
// deck helpers draw only from the entries before the last one. kLookups fixes how many lookups
// each timed round makes.
constexpr int kLookups = 10'000;

// Heap bytes in use, small and mapped blocks together.
double heap_in_use() {
    // Only the difference of two readings is used. Memory freed before the second reading does not
    // appear in held.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Table : tw::bench::HeadlessTable {
    // The default folder is the shared load folder, so most benchmarks read the same set file.
    explicit Table(const std::filesystem::path& folder = tw::bench::load_folder().path) : HeadlessTable(folder) {}
};

// The set-loading window's work without the deck editor after it: the file read, the progress
// shown on the window with a turn of the event loop, the entries, the lookup index and the name
// order. Returns the number of progress updates.
int LoadSetPath(tw::Tablewright& t) {
    tw::win::LoadSet window(t);
    int updates = 0;
    // Each change of the window's Label2 counts as one progress update, so the count shows how
    // often the load redrew its progress.
    window.Label2.Change = [&] { ++updates; };
    window.ReadSetFile();
    return updates;
}

// ---- The set load ----

void BM_LoadSet(benchmark::State& state) {
    // The result is discarded, so calling it here keeps whatever load_folder does on first use out
    // of the timed loop.
    tw::bench::load_folder();
    int updates = 0;
    double held = 0, entries = 0;
    for (auto _ : state) {
        // Building the table and taking the heap baseline are untimed, so only LoadSetPath is
        // measured.
        state.PauseTiming();
        auto t = std::make_unique<Table>();
        const double before = heap_in_use();
        state.ResumeTiming();
        updates = LoadSetPath(*t->tw);
        state.PauseTiming();
        entries = static_cast<double>(t->tw->cards.CardDatabase.size());
        // Heap growth is read while the table is still alive, before t.reset frees it.
        held = heap_in_use() - before;
        // The mismatch is reported through SkipWithError and does not stop the loop.
        if (entries != kEntries + 1) state.SkipWithError("wrong entry count");
        t.reset();
        state.ResumeTiming();
    }
    // These values are overwritten each round, so the counters show the last round only. For
    // example, 50,000,000 held bytes over 100,001 entries gives about 500 bytes per entry.
    state.counters["progress_updates"] = updates;
    state.counters["bytes_per_entry"] = held / entries;
}
BENCHMARK(BM_LoadSet)->Unit(benchmark::kMillisecond);

// A reference's load: db = load(file, progress) with the entry count in db.cards.
template <class Database, class LoadFn>
void run_reference_load(benchmark::State& state, LoadFn load) {
    // The references read the same zqm.set as the program's load, so both measure the same file.
    const auto file = tw::bench::load_folder().path / "zqm.set";
    int updates = 0;
    double held = 0, entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        const double before = heap_in_use();
        state.ResumeTiming();
        // The progress lambda adds to updates, so it is cleared before each load to count one load
        // alone.
        updates = 0;
        *db = load(file, [&](int) { ++updates; });
        state.PauseTiming();
        entries = static_cast<double>(db->cards.size());
        held = heap_in_use() - before;
        // Freeing the database is untimed and leaves the next round's heap baseline unaffected by
        // this one.
        db.reset();
        state.ResumeTiming();
    }
    state.counters["progress_updates"] = updates;
    state.counters["bytes_per_entry"] = held / entries;
}

void BM_PlainLoad(benchmark::State& state) { run_reference_load<plain::Database>(state, plain::Load); }
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond);

void BM_TightLoad(benchmark::State& state) { run_reference_load<tight::Database>(state, tight::Load); }
BENCHMARK(BM_TightLoad)->Unit(benchmark::kMillisecond);

// The set file's text alone, without the windows.
void BM_ParseSetFile(benchmark::State& state) {
    // The text is built once outside the loop, so only the parse is timed.
    const std::string text = tw::bench::make_set_text();
    for (auto _ : state) {
        // The no-op callback drops progress reports, so no window or counting work is included.
        auto cards = tw::ParseSetFile(text, [](int) {});
        benchmark::DoNotOptimize(cards.size());
    }
    // Each iteration parses the whole text once, so iterations times text size gives the parser's
    // bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSetFile)->Unit(benchmark::kMillisecond);

// ---- Main through the set-loading window to the deck editor and its first search ----

void BM_StartUpRoad(benchmark::State& state) {
    tw::bench::load_folder();
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>();
        const double before = heap_in_use();
        state.ResumeTiming();
        // tw::Main goes through the set-loading window to the deck editor and its first search,
        // all inside the timed region.
        tw::Main(*t->tw);
        state.PauseTiming();
        held = heap_in_use() - before;
        if (t->tw->cards.CardDatabase.size() != kEntries + 1) state.SkipWithError("wrong entry count");
        t.reset();
        state.ResumeTiming();
    }
    // The divisor is the expected entry count and not a measured one, so a skipped run's figure
    // rests on the expected size.
    state.counters["bytes_per_entry"] = held / (kEntries + 1);
}
BENCHMARK(BM_StartUpRoad)->Unit(benchmark::kMillisecond);

// The same road on a set file of other entries.
void run_start_up_road(benchmark::State& state, const tw::bench::SetFolder& folder, int entries) {
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the folder differs from BM_StartUpRoad, so differences in time come from the set
        // file's contents.
        auto t = std::make_unique<Table>(folder.path);
        const double before = heap_in_use();
        state.ResumeTiming();
        tw::Main(*t->tw);
        state.PauseTiming();
        held = heap_in_use() - before;
        if (t->tw->cards.CardDatabase.size() != static_cast<std::size_t>(entries) + 1)
            state.SkipWithError("wrong entry count");
        t.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
    // The extra entry in the program's database is counted in the divisor, as in BM_StartUpRoad.
    state.counters["bytes_per_entry"] = held / (entries + 1);
}

// One line copied many times: every entry has the same name.
void BM_StartUpRoadOneLineCopied(benchmark::State& state) {
    // Every entry has the same name, which exercises how the index and the name order handle
    // repeated keys.
    run_start_up_road(state, tw::bench::one_line_folder(), tw::bench::kCopiesOfOneLine);
}
BENCHMARK(BM_StartUpRoadOneLineCopied)->Unit(benchmark::kMillisecond);

// Distinct names that all share one hash under the index's former hash, beside as many names
// drawn at random: the two take about as long.
void BM_StartUpRoadCollidingNames(benchmark::State& state) {
    const auto& folder = tw::bench::colliding_names_folder();
    // Both hostile-name runs use kHostileNames entries, so their times can be compared directly.
    run_start_up_road(state, folder, tw::bench::kHostileNames);
}
BENCHMARK(BM_StartUpRoadCollidingNames)->Unit(benchmark::kMillisecond);

void BM_StartUpRoadRandomNames(benchmark::State& state) {
    run_start_up_road(state, tw::bench::random_names_folder(), tw::bench::kHostileNames);
}
BENCHMARK(BM_StartUpRoadRandomNames)->Unit(benchmark::kMillisecond);

// A reference's load and a first search listing every named entry.
template <class Database, class Search, class Run>
void run_reference_road(benchmark::State& state, Run load_and_search) {
    const auto file = tw::bench::load_folder().path / "zqm.set";
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        auto search = std::make_unique<Search>();
        const double before = heap_in_use();
        state.ResumeTiming();
        // The load and the first search are timed together, matching the program's road from the
        // file to the first result grid.
        load_and_search(file, *db, *search);
        state.PauseTiming();
        // The heap is read with both the database and the search results alive, so held includes
        // the grid the search built.
        held = heap_in_use() - before;
        search.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_entry"] = held / (kEntries + 1);
}

void BM_PlainStartUpRoad(benchmark::State& state) {
    run_reference_road<plain::Database, plain::Search>(state, [](const auto& file, auto& db, auto& search) {
        db = plain::Load(file, [](int) {});
        // The empty filter keeps every entry, and true selects the ranked path.
        plain::RunSearch(db, {}, true, search);
    });
}
BENCHMARK(BM_PlainStartUpRoad)->Unit(benchmark::kMillisecond);

void BM_TightStartUpRoad(benchmark::State& state) {
    run_reference_road<tight::Database, tight::Search>(state, [](const auto& file, auto& db, auto& search) {
        db = tight::Load(file, [](int) {});
        // The tight search takes no ranked flag, so its single path is compared with the plain
        // ranked one.
        tight::RunSearch(db, {}, search);
    });
}
BENCHMARK(BM_TightStartUpRoad)->Unit(benchmark::kMillisecond);

// ---- 10,000 lookups of cards spread over the whole database, in another letter case ----

std::vector<std::pair<std::string, std::string>> wanted_cards(
    const std::vector<std::pair<std::string, std::string>>& all) {
    // The fixed seed makes every run draw the same indices, so timings stay comparable across
    // runs.
    std::mt19937 gen(42);
    // The top bound of size minus two keeps the last element of all out of the draw.
    std::uniform_int_distribution<std::size_t> pick(0, all.size() - 2);
    std::vector<std::pair<std::string, std::string>> wanted;
    for (int i = 0; i < kLookups; ++i) {
        // The pair is copied and not bound by reference, so upper-casing the name leaves all
        // unchanged.
        auto [set, name] = all[pick(gen)];
        // The cast to unsigned char keeps toupper defined for bytes above 127. For example, "Bench
        // Card 7" becomes "BENCH CARD 7"; the set code keeps its case.
        for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        wanted.emplace_back(set, name);
    }
    return wanted;
}

void BM_LookupCard(benchmark::State& state) {
    Table t;
    LoadSetPath(*t.tw);
    std::vector<std::pair<std::string, std::string>> all;
    for (std::size_t i = 0; i < t.tw->cards.CardDatabase.size(); ++i) {
        // Entries are read through card(), which yields the tw::Card with its set code and name.
        const tw::Card c = t.tw->cards.CardDatabase[i].card();
        all.emplace_back(c.SetCode, c.Name);
    }
    const auto wanted = wanted_cards(all);
    for (auto _ : state) {
        std::size_t found = 0;
        // A lookup counts as found only when the returned Name differs from tw::kBadCard.
        for (const auto& [set, name] : wanted) found += tw::LookupCard(*t.tw, set, name).Name != tw::kBadCard;
        // Every wanted pair came from the database, so any miss means the case-insensitive match
        // failed.
        if (found != wanted.size()) state.SkipWithError("a card was not found");
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = kLookups;
}
BENCHMARK(BM_LookupCard)->Unit(benchmark::kMillisecond);

void BM_PlainLookup(benchmark::State& state) {
    // The reference database is loaded once, outside the timed loop; only the lookups are
    // measured.
    const plain::Database db = plain::Load(tw::bench::load_folder().path / "zqm.set", [](int) {});
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& c : db.cards) all.emplace_back(c.set_code, c.name);
    const auto wanted = wanted_cards(all);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& [set, name] : wanted) found += plain::Lookup(db, set, name).Name != tw::kBadCard;
        if (found != wanted.size()) state.SkipWithError("a card was not found");
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = kLookups;
}
BENCHMARK(BM_PlainLookup)->Unit(benchmark::kMillisecond);

void BM_TightLookup(benchmark::State& state) {
    const tight::Database db = tight::Load(tw::bench::load_folder().path / "zqm.set", [](int) {});
    std::vector<std::pair<std::string, std::string>> all;
    // The tight entries hold set code and name in a form read through db.piece, which yields the
    // strings.
    for (const auto& e : db.cards) all.emplace_back(db.piece(e.set_code), db.piece(e.name));
    const auto wanted = wanted_cards(all);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& [set, name] : wanted) found += tight::Lookup(db, set, name).Name != tw::kBadCard;
        if (found != wanted.size()) state.SkipWithError("a card was not found");
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = kLookups;
}
BENCHMARK(BM_TightLookup)->Unit(benchmark::kMillisecond);

// ---- The deck editor's card search over the 100,000-entry search set ----

// A started editor on the search set.
struct SearchTable : Table {
    // Running Main leaves the deck editor open on the search set, which editor() relies on.
    SearchTable() : Table(tw::bench::search_folder().path) { tw::Main(*tw); }
    tw::win::DeckMaker& editor() { return *tw->DeckMaker.peek(); }
};

// With fresh_grid, a search without hits empties the grid before each timed search, so every
// row is built anew; otherwise the same search runs again over the rows it left.
void run_search(benchmark::State& state, const std::function<void(tw::win::DeckMaker&)>& set, bool fresh_grid = false) {
    SearchTable t;
    // set fills the editor's filter controls before the first search.
    auto& d = t.editor();
    set(d);
    // This first search is outside the timed loop, so the grid and cache it leaves are the state
    // the timed searches start from.
    d.ReloadSet(0);
    for (auto _ : state) {
        if (fresh_grid) {
            state.PauseTiming();
            // The current name filter is saved, a name with no hits empties the grid, and then the
            // filter is restored. All of this is untimed, so the next timed search builds every
            // row.
            const std::string name = d.NameContains.text();
            d.NameContains.set_text("no card is named so");
            d.ReloadSet(0);
            d.NameContains.set_text(name);
            state.ResumeTiming();
        }
        d.ReloadSet(0);
        benchmark::DoNotOptimize(d.Grid.rows());
    }
    // One grid row is left out of the reported count.
    state.counters["rows"] = d.Grid.rows() - 1;
    // cached reports the size of the editor's search results after the last search.
    state.counters["cached"] = static_cast<double>(t.tw->editor.SearchResults.size());
}

void run_plain_search(benchmark::State& state, const plain::Filter& f, bool ranked, bool fresh_grid = false) {
    const plain::Database db = plain::Load(tw::bench::search_folder().path / "zqm.set", [](int) {});
    plain::Search search;
    plain::RunSearch(db, f, ranked, search);
    for (auto _ : state) {
        if (fresh_grid) {
            state.PauseTiming();
            // Only the grid is cleared, so the plain search rebuilds its rows while anything else
            // in Search is kept.
            search.grid.clear();
            state.ResumeTiming();
        }
        plain::RunSearch(db, f, ranked, search);
        benchmark::DoNotOptimize(search.grid.data());
    }
    state.counters["rows"] = static_cast<double>(search.grid.size());
}

void run_tight_search(benchmark::State& state, const tight::Filter& f, bool fresh_grid = false) {
    const tight::Database db = tight::Load(tw::bench::search_folder().path / "zqm.set", [](int) {});
    tight::Search search;
    tight::RunSearch(db, f, search);
    for (auto _ : state) {
        if (fresh_grid) {
            state.PauseTiming();
            // The whole Search is replaced, so the tight search starts with no rows or text from
            // earlier rounds.
            search = tight::Search{};
            state.ResumeTiming();
        }
        tight::RunSearch(db, f, search);
        benchmark::DoNotOptimize(search.grid_text.data());
    }
    // rows() is the tight search's own row count, shown beside the plain grid's size.
    state.counters["rows"] = static_cast<double>(search.rows());
}

// No filter: every entry into the grid, sorted.
void BM_SearchAll(benchmark::State& state) {
    run_search(state, [](tw::win::DeckMaker&) {});
}
BENCHMARK(BM_SearchAll)->Unit(benchmark::kMillisecond);

void BM_SearchAllFreshGrid(benchmark::State& state) {
    run_search(
        state, [](tw::win::DeckMaker&) {}, true);
}
BENCHMARK(BM_SearchAllFreshGrid)->Unit(benchmark::kMillisecond);

// true selects the ranked path, which the program's editor search is compared with.
void BM_PlainSearchAll(benchmark::State& state) { run_plain_search(state, {}, true); }
BENCHMARK(BM_PlainSearchAll)->Unit(benchmark::kMillisecond);

void BM_PlainSearchAllFreshGrid(benchmark::State& state) { run_plain_search(state, {}, true, true); }
BENCHMARK(BM_PlainSearchAllFreshGrid)->Unit(benchmark::kMillisecond);

void BM_TightSearchAll(benchmark::State& state) { run_tight_search(state, {}); }
BENCHMARK(BM_TightSearchAll)->Unit(benchmark::kMillisecond);

void BM_TightSearchAllFreshGrid(benchmark::State& state) { run_tight_search(state, {}, true); }
BENCHMARK(BM_TightSearchAllFreshGrid)->Unit(benchmark::kMillisecond);

// The plain search sorting its hits by name at every search, as the program did.
void BM_PlainSearchAllSorted(benchmark::State& state) { run_plain_search(state, {}, false); }
BENCHMARK(BM_PlainSearchAllSorted)->Unit(benchmark::kMillisecond);

// The same with "Hide Duplicates".
void BM_SearchAllHideDuplicates(benchmark::State& state) {
    // Setting hidecopies to 1 turns on "Hide Duplicates" before the first search.
    run_search(state, [](tw::win::DeckMaker& d) { d.hidecopies.set_value(1); });
}
BENCHMARK(BM_SearchAllHideDuplicates)->Unit(benchmark::kMillisecond);

void BM_SearchNamePattern(benchmark::State& state) {
    run_search(state, [](tw::win::DeckMaker& d) { d.NameContains.set_text("%dr%on%1"); });
}
BENCHMARK(BM_SearchNamePattern)->Unit(benchmark::kMillisecond);

void BM_PlainSearchNamePattern(benchmark::State& state) {
    plain::Filter f;
    f.name = "%dr%on%1";
    run_plain_search(state, f, true);
}
BENCHMARK(BM_PlainSearchNamePattern)->Unit(benchmark::kMillisecond);

void BM_TightSearchNamePattern(benchmark::State& state) {
    tight::Filter f;
    f.name = "%dr%on%1";
    run_tight_search(state, f);
}
BENCHMARK(BM_TightSearchNamePattern)->Unit(benchmark::kMillisecond);

// Level at least 4, attack at least 1500, attribute Fire.
void BM_SearchLevelAtkAttribute(benchmark::State& state) {
    run_search(state, [](tw::win::DeckMaker& d) {
        d.LevelSearch.set_text("4");
        // List index 1 in Combo2 and in Combo4 matches the compare value 1 set in the reference
        // filters, so all three filter the same way.
        d.Combo2.set_list_index(1);
        d.AtkSearch.set_text("1500");
        d.Combo4.set_list_index(1);
        // The index selects the attribute in the editor's list; the references give the attribute
        // name directly.
        d.Attrib.set_list_index(3);  // "Fire"
    });
}
BENCHMARK(BM_SearchLevelAtkAttribute)->Unit(benchmark::kMillisecond);

void BM_PlainSearchLevelAtkAttribute(benchmark::State& state) {
    plain::Filter f;
    f.level = "4";
    f.level_compare = 1;
    f.atk = "1500";
    f.atk_compare = 1;
    f.attribute = "Fire";
    run_plain_search(state, f, true);
}
BENCHMARK(BM_PlainSearchLevelAtkAttribute)->Unit(benchmark::kMillisecond);

void BM_TightSearchLevelAtkAttribute(benchmark::State& state) {
    tight::Filter f;
    f.level = "4";
    f.level_compare = 1;
    f.atk = "1500";
    f.atk_compare = 1;
    f.attribute = "Fire";
    run_tight_search(state, f);
}
BENCHMARK(BM_TightSearchLevelAtkAttribute)->Unit(benchmark::kMillisecond);

// The record test alone, without cache or grid.
void BM_SearchFilterOnly(benchmark::State& state) {
    SearchTable t;
    tw::SearchFilter f;
    f.level = "4";
    f.level_compare = 1;
    f.atk = "1500";
    f.atk_compare = 1;
    f.attrib = "Fire";
    // The filter is prepared once outside the loop, so only the per-record test is timed.
    const tw::PreparedSearch search = tw::PrepareSearch(f);
    for (auto _ : state) {
        std::size_t kept = 0;
        // Every verdict other than Skip counts as kept; no grid or cache is built.
        for (const auto& c : t.tw->cards.CardDatabase) kept += tw::TestCard(c, search) != tw::SearchVerdict::Skip;
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_SearchFilterOnly)->Unit(benchmark::kMillisecond);

// The deck editor's recount of a 60-line deck (the main deck, a comment, the side deck)
// against the whole database.
void BM_ComputeDeckAmount(benchmark::State& state) {
    Table t;
    tw::Main(*t.tw);
    const auto& db = t.tw->cards.CardDatabase;
    auto line = [&](int count, std::size_t i) {
        // Taking i modulo size minus one keeps the last entry out. With 5,001 entries, index
        // 22,030 becomes 22,030 % 5,000 = 2,030.
        const tw::Card c = db[i % (db.size() - 1)].card();
        return std::to_string(count) + " " + c.SetCode + " " + c.Name;
    };
    std::vector<std::string> deck;
    // These are 44 main-deck lines with counts cycling 1, 2, 3, spaced 2,203 entries apart through
    // the database.
    for (int i = 0; i < 44; ++i) deck.push_back(line(i % 3 + 1, static_cast<std::size_t>(i) * 2203));
    deck.push_back("// side deck below");
    deck.push_back("-SIDE DECK-");
    // These are 14 side-deck lines of one copy each, spaced 7,919 apart, making 60 lines with the
    // comment and marker.
    for (int i = 0; i < 14; ++i) deck.push_back(line(1, static_cast<std::size_t>(i) * 7919));
    for (auto _ : state) {
        // A fresh copy is made each round, so every count starts from the same lines whatever
        // CountDeck does to them.
        std::vector<std::string> lines = deck;
        const tw::DeckCounts n = tw::CountDeck(*t.tw, lines);
        benchmark::DoNotOptimize(n);
    }
    state.counters["lines"] = static_cast<double>(deck.size());
}
// One recount takes far less than a millisecond, so it is reported in microseconds.
BENCHMARK(BM_ComputeDeckAmount)->Unit(benchmark::kMicrosecond);

}  // namespace
