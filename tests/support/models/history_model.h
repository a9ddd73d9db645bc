// SPDX-License-Identifier: MIT
#pragma once
// A plain model of the undo history, for the tests that drive the whole form beside a
// model of their own (the random scenarios, the keystroke fuzzer). Every state reached
// since the load is a node of a tree, an entry leading from its parent to it; undo and
// redo walk one line of states, and a new entry after an undo starts a new line from
// there. The marks follow from their definition: a byte is highlighted while an entry
// on the tree path between the state now and the state last saved touches it, and the
// document may differ from the file while that path is not empty. A page's change list
// is its changes since the last save or load (commits, undos and redos, in order) kept
// to the highlighted bytes. The bound of the history is not modelled: these tests never
// come near it.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bl::test {

class HistoryModel {
public:
    // What an undo or redo hands back: the byte's offset, its value from now on and
    // whether it was typed in the character column.
    struct Step {
        int offset = 0;
        std::uint8_t value = 0;
        bool charColumn = false;
    };

    HistoryModel() { load(); }

    void load() {
        nodes_.assign(1, Node{});
        line_.assign(1, 0);
        cursor_ = 0;
        saved_ = 0;
        changes_.clear();
        stepped_ = false;
    }
    void save() {
        saved_ = line_[cursor_];
        changes_.clear();
        stepped_ = false;
    }
    void record(int offset, std::uint8_t oldValue, std::uint8_t newValue, bool charColumn) {
        const int parent = line_[cursor_];
        nodes_.push_back(
            Node{parent, nodes_[parent].depth + 1, offset, oldValue, newValue, charColumn});
        line_.resize(cursor_ + 1);
        line_.push_back(static_cast<int>(nodes_.size()) - 1);
        ++cursor_;
        changes_[offset / 512].push_back(offset);
    }
    std::optional<Step> undo() {
        if (cursor_ == 0) {
            return std::nullopt;
        }
        const Node& n = nodes_[line_[cursor_]];
        --cursor_;
        return stepOver(n, n.oldValue);
    }
    std::optional<Step> redo() {
        if (cursor_ + 1 == line_.size()) {
            return std::nullopt;
        }
        ++cursor_;
        const Node& n = nodes_[line_[cursor_]];
        return stepOver(n, n.newValue);
    }

    bool changed() const { return line_[cursor_] != saved_; }
    // Whether an undo or redo came since the last save or load.
    bool stepped() const { return stepped_; }
    std::set<int> highlighted() const {
        std::set<int> touched;
        int a = line_[cursor_];
        int b = saved_;
        while (a != b) {
            int& deeper = nodes_[a].depth >= nodes_[b].depth ? a : b;
            touched.insert(nodes_[deeper].offset);
            deeper = nodes_[deeper].parent;
        }
        return touched;
    }
    std::vector<int> pageList(int page) const { return pageList(page, highlighted()); }
    // The same, with the highlighted bytes worked out once for many pages.
    std::vector<int> pageList(int page, const std::set<int>& marked) const {
        std::vector<int> list;
        const auto it = changes_.find(page);
        if (it == changes_.end()) {
            return list;
        }
        for (const int offset : it->second) {
            if (marked.count(offset) > 0) {
                list.push_back(offset);
            }
        }
        return list;
    }

private:
    struct Node {
        int parent = -1;
        int depth = 0;
        int offset = -1;
        std::uint8_t oldValue = 0;
        std::uint8_t newValue = 0;
        bool charColumn = false;
    };

    Step stepOver(const Node& n, std::uint8_t value) {
        changes_[n.offset / 512].push_back(n.offset);
        stepped_ = true;
        return Step{n.offset, value, n.charColumn};
    }

    std::vector<Node> nodes_;
    std::vector<int> line_; // the states undo and redo walk
    std::size_t cursor_ = 0;
    int saved_ = 0;
    std::map<int, std::vector<int>> changes_; // per page, since the last save or load
    bool stepped_ = false;
};

} // namespace bl::test
