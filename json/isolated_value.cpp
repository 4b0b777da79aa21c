// Every event of the value passes a guard of its depth: it goes on to the
// value's own sink until that sink refuses once; from then on the rest of
// the value is only followed to its end.

#include "json/isolated_value.h"

namespace harvel::json {

// A guard stands in front of each value's sink and answers every event with success, which is what
// keeps a refusal from reaching the enclosing read. The refusal is put in the owner's fault
// instead. Guards and frames alternate: a guard that opens a container pushes a frame, and that
// frame hands its own child guard to each value inside.
class IsolatedValue::Guard final : public ValueSink {
public:
    explicit Guard(IsolatedValue& owner) : owner_(owner) {}

    ValueSink* inner = nullptr;  // none once the value is refused

    JsonRead<void> scalar(JsonNode& value) override {
        if (live()) {
            if (auto taken = inner->scalar(value); !taken) owner_.take(taken.error());
        }
        // Depth 0 means the scalar is the whole value, so no closing bracket will follow to finish
        // it. A scalar inside a container leaves that to pop.
        if (owner_.depth_ == 0) owner_.finish(value.end);
        return {};
    }
    JsonRead<MemberSink*> open_object(const JsonNode& opening) override;
    JsonRead<ElementSink*> open_array(const JsonNode& opening) override;

    bool live() const { return inner != nullptr && !owner_.fault_; }

private:
    IsolatedValue& owner_;
};

// One open container of either kind, so that a single row of frames, indexed by depth, serves
// both. push sets at most one of the two sinks; with both null the container is only followed to
// its end.
class IsolatedValue::Frame final : public MemberSink, public ElementSink {
public:
    explicit Frame(IsolatedValue& owner) : owner_(owner), child_(owner) {}

    MemberSink* members = nullptr;
    ElementSink* elements = nullptr;

    JsonRead<ValueSink*> member(const JsonMember& key) override {
        // The same guard serves every member in turn, so the sink of the one before has to be
        // cleared first.
        child_.inner = nullptr;
        if (members == nullptr || owner_.fault_) return nullptr;
        auto sink = members->member(key);
        if (!sink) {
            owner_.take(sink.error());
            return nullptr;
        }
        if (*sink == nullptr) return nullptr;
        child_.inner = *sink;
        return &child_;
    }
    JsonRead<void> end_object(std::size_t end) override {
        if (members != nullptr && !owner_.fault_) {
            if (auto closed = members->end_object(end); !closed) owner_.take(closed.error());
        }
        // Runs after a fault too: each push needs its pop, or depth_ would never return to 0 and
        // the value would not finish.
        owner_.pop(end);
        return {};
    }
    // A refused array's elements still pass through here, so that their
    // containers keep the depth count.
    JsonRead<ValueSink*> element(std::size_t at) override {
        child_.inner = nullptr;
        if (elements != nullptr && !owner_.fault_) {
            auto sink = elements->element(at);
            if (sink) {
                child_.inner = *sink;
            } else {
                owner_.take(sink.error());
            }
        }
        return &child_;
    }
    JsonRead<void> end_array(std::size_t end) override {
        if (elements != nullptr && !owner_.fault_) {
            if (auto closed = elements->end_array(end); !closed) owner_.take(closed.error());
        }
        owner_.pop(end);
        return {};
    }

private:
    IsolatedValue& owner_;
    Guard child_;
};

// The frame is pushed even when the inner sink refuses or was already cut off. Its members then
// stay null, and its end_object still brings the depth back down.
JsonRead<MemberSink*> IsolatedValue::Guard::open_object(const JsonNode& opening) {
    MemberSink* members = nullptr;
    if (live()) {
        auto opened = inner->open_object(opening);
        if (opened) {
            members = *opened;
        } else {
            owner_.take(opened.error());
        }
    }
    return owner_.push(members, nullptr);
}

JsonRead<ElementSink*> IsolatedValue::Guard::open_array(const JsonNode& opening) {
    ElementSink* elements = nullptr;
    if (live()) {
        auto opened = inner->open_array(opening);
        if (opened) {
            elements = *opened;
        } else {
            owner_.take(opened.error());
        }
    }
    return owner_.push(nullptr, elements);
}

IsolatedValue::IsolatedValue(std::string_view text) : text_(text), top_(std::make_unique<Guard>(*this)) {}

// Defined here because Guard and Frame are incomplete in the header, and unique_ptr needs the
// whole type to delete one.
IsolatedValue::~IsolatedValue() = default;

// Resets all that the last value left behind, but keeps the frames. In the text [1, {"a":2}] with
// `from` 2, the comma and the blank are passed and begin_ becomes 4; the closing brace later sets
// end_ to 11, so text() is {"a":2}. Until then text() is empty.
void IsolatedValue::start(ValueSink& inner, std::size_t from, std::function<void(IsolatedValue&)> done) {
    while (from < text_.size()) {
        const char c = text_[from];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ':') break;
        ++from;
    }
    begin_ = end_ = from;
    depth_ = 0;
    fault_.reset();
    top_->inner = &inner;
    done_ = std::move(done);
}

JsonRead<void> IsolatedValue::scalar(JsonNode& value) { return top_->scalar(value); }

JsonRead<MemberSink*> IsolatedValue::open_object(const JsonNode& opening) { return top_->open_object(opening); }

JsonRead<ElementSink*> IsolatedValue::open_array(const JsonNode& opening) { return top_->open_array(opening); }

// Only the first fault is kept. Since live() and the frames look at it, setting it cuts off the
// sinks at every depth at once, not just the one that refused.
void IsolatedValue::take(const JsonReadError& error) {
    if (!fault_) fault_ = error;
}

// Frames are made on the first visit to a depth and reused after that: [[1],[2]] needs two, the
// second inner array taking over the frame of the first. They are held by pointer, so growing the
// vector never moves a frame that is still open.
IsolatedValue::Frame* IsolatedValue::push(MemberSink* members, ElementSink* elements) {
    if (frames_.size() == depth_) frames_.push_back(std::make_unique<Frame>(*this));
    Frame* frame = frames_[depth_++].get();
    frame->members = members;
    frame->elements = elements;
    return frame;
}

void IsolatedValue::pop(std::size_t end) {
    if (--depth_ == 0) finish(end);
}

void IsolatedValue::finish(std::size_t end) {
    end_ = end;
    if (done_) {
        // The callback is moved out before it runs because it may call start for the next value,
        // which assigns done_. Clearing done_ afterwards instead would drop that new callback.
        auto done = std::move(done_);
        done_ = nullptr;
        done(*this);
    }
}

}  // namespace harvel::json
