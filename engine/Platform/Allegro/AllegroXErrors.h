// X errors while the Allegro program asks the X server about displays or
// makes its display.
//
// Allegro chooses the monitor for its display-mode queries from the window
// that has the input focus, which may be another program's. When that window
// closes just then, the server answers with an error, and the X library's
// default handler ends the whole process (and Allegro's exit functions can
// then wait forever on its own background thread). Making the display, the
// server can refuse a request too (a GL context it cannot give). Inside a
// KeptXErrors scope such errors are counted instead; the query then answers
// as it can, and a display that could not be made is a failure like any other.
#pragma once

class KeptXErrors
{
public:
    KeptXErrors();
    ~KeptXErrors();
    KeptXErrors(const KeptXErrors&) = delete;
    KeptXErrors& operator=(const KeptXErrors&) = delete;

    // X errors the server sent since the scope began.
    int Count() const;

private:
    int mStart;
    void* rPrevious;
};
