// Changing bytes at random nearly always breaks the markup, so most changes are made to the tree instead.

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <vector>

// libFuzzer's own mutation of raw bytes, used when the tree cannot be.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// Values at the edges of number parsing: 2147483647 and -2147483648 bound a 32-bit integer, and
// doubling 1e308 overflows a double.
constexpr std::array ODD_VALUES{"",       "0",          "1",       "-1",     "2",     "3",        "0.5",
                                "0.0001", "45",         "90",      "1e-300", "1000",  "100000",   "999999",
                                "-1e6",   "2147483647", "33",      "-1e308", "1e308", "Infinity", "-2147483648",
                                "NaN",    "+=1e9",      "*=1e308", "true",   "false", "always"};

// Makes one change to a document, which must outlive it, as `_elements` holds handles into it.
// Removing an element invalidates its handles, so `mutate` is meant for one call per object.
class TreeMutator {
public:
    TreeMutator(const pugi::xml_document& document, unsigned seed) : _random(seed) {
        for (const auto& found : document.select_nodes("//*")) {
            _elements.push_back(found.node());
        }
    }

    void mutate() {
        auto element = anyOf(_elements);
        const auto other = anyOf(_elements);
        const auto borrowed = anyAttribute(other);
        // Cases 6 and 7 share the default, so an odd value is set twice as often as each other
        // change is made.
        switch (_random() % 8) {
        case 0: element.parent().remove_child(element); break;
        case 1: element.append_copy(other); break;
        case 2: element.parent().insert_copy_after(other, element); break;
        case 3: element.remove_attribute(anyAttribute(element)); break;
        // An attribute the element already has is not added again; copying the null attribute does
        // nothing.
        case 4: element.append_copy(element.attribute(borrowed.name()) ? pugi::xml_attribute() : borrowed); break;
        // Copied first, since both handles may be of the same attribute.
        case 5: anyAttribute(element).set_value(std::string(borrowed.value()).c_str()); break;
        default: anyAttribute(element).set_value(anyOf(ODD_VALUES));
        }
    }

private:
    template <class Items>
    typename Items::value_type anyOf(const Items& items) {
        // With nothing to choose from this gives a null handle, on which pugixml's calls do
        // nothing, so `mutate` needs no checks.
        return items.empty() ? typename Items::value_type() : items[_random() % items.size()];
    }

    pugi::xml_attribute anyAttribute(const pugi::xml_node& element) {
        return anyOf(std::vector<pugi::xml_attribute>(element.attributes_begin(), element.attributes_end()));
    }

    std::mt19937 _random;
    std::vector<pugi::xml_node> _elements;
};

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    // One seed in four goes to the byte mutator, as does an input that is not well-formed. The
    // seed also feeds the random numbers, so the same input and seed repeat the same change.
    if (pugi::xml_document document; seed % 4 != 0 && document.load_buffer(data, size)) {
        TreeMutator(document, seed).mutate();
        std::ostringstream markup;
        document.save(markup, "", pugi::format_raw | pugi::format_no_declaration);
        // `data` is untouched up to here, so markup that has grown too long is dropped and the
        // original bytes are mutated instead.
        if (markup.view().size() <= maxSize) {
            return std::ranges::copy(markup.view(), data).out - data;
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
