// Stands in for the GL uniform entry points so tests read back what the
// lighting upload sent: every uniform name gets a location, and every set is
// logged with its name and values.
#pragma once

#include "Managers/System/GLEntryPoints.h"

#include <string>
#include <vector>

namespace lighttest
{
struct UniformCall
{
    std::string name;
    std::vector<float> values;
};

class UniformRecorder
{
public:
    // Installs the recording entry points; the destructor puts the dummies back.
    UniformRecorder();
    ~UniformRecorder();

    void Clear() { mCalls.clear(); }
    const std::vector<UniformCall>& Calls() const { return mCalls; }
    // Whether the uniform was set since the last Clear, and its last values.
    bool Sent(const std::string& name) const;
    std::vector<float> Last(const std::string& name) const;
    // How many sets since the last Clear had a name starting with the prefix.
    int CountPrefix(const std::string& prefix) const;

private:
    static GLint Location(GLuint program, const GLchar* name);
    static void Set1i(GLint location, GLint v);
    static void Set1f(GLint location, GLfloat v);
    static void Set4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
    static void Record(GLint location, std::vector<float> values);

    static UniformRecorder* xActive;
    std::vector<std::string> mNames;
    std::vector<UniformCall> mCalls;
};
}
