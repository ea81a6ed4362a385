// Number and truth values as engine objects (plist <integer>, <real>,
// <true/>/<false/>, and values carried by call-backs).
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Integer : public Ref {
public:
    static Integer* create(int value) { return createAutoreleased<Integer>(value); }
    bool init(int value) { value_ = value; return true; }
    int getValue() const { return value_; }

private:
    int value_ = 0;
};

class Bool : public Ref {
public:
    static Bool* create(bool value) { return createAutoreleased<Bool>(value); }
    bool init(bool value) { value_ = value; return true; }
    bool getValue() const { return value_; }

private:
    bool value_ = false;
};

class Real : public Ref {
public:
    static Real* create(double value) { return createAutoreleased<Real>(value); }
    bool init(double value) { value_ = value; return true; }
    double getValue() const { return value_; }

private:
    double value_ = 0;
};

// The text of a String, Integer, Real or Bool ("true"/"false"); "" for null
// and for containers.
std::string textOf(const Ref* value);

}  // namespace eng
