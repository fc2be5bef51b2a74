// X errors while the Allegro program asks the X server about displays.
//
// Allegro chooses the monitor for its display-mode queries from the window
// that has the input focus, which may be another program's. When that window
// closes just then, the server answers with an error, and the X library's
// default handler ends the whole process (and Allegro's exit functions can
// then wait forever on its own background thread). Inside a KeptXErrors
// scope such errors are counted instead; the query then answers as it can.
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
