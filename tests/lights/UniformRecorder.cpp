/*
 * Location hands out a name's index in mNames as its location, and the Set functions pass that
 * index to Record, which turns it back into the name and logs the call. GL entry points are plain
 * functions without an object, so they reach the recorder through xActive, and one recorder at a
 * time receives the calls.
 */
#include "UniformRecorder.h"

namespace lighttest
{
UniformRecorder* UniformRecorder::xActive = nullptr;

UniformRecorder::UniformRecorder()
{
    xActive = this;
    aglGetUniformLocation = &Location;
    aglUniform1i = &Set1i;
    aglUniform1f = &Set1f;
    aglUniform4f = &Set4f;
}

UniformRecorder::~UniformRecorder()
{
    ResetGLEntryPointsToDummies();
    xActive = nullptr;
}

bool UniformRecorder::Sent(const std::string& name) const
{
    for(const UniformCall& call : mCalls)
        if(call.name == name) return true;
    return false;
}

std::vector<float> UniformRecorder::Last(const std::string& name) const
{
    // Searches from the newest call backwards, so the latest set wins.
    for(auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
        if(it->name == name) return it->values;
    return {};
}

int UniformRecorder::CountPrefix(const std::string& prefix) const
{
    int count = 0;
    for(const UniformCall& call : mCalls)
        if(call.name.compare(0, prefix.size(), prefix) == 0) count++;
    return count;
}

GLint UniformRecorder::Location(GLuint, const GLchar* name)
{
    if(!xActive || !name) return -1;
    std::vector<std::string>& names = xActive->mNames;
    for(size_t i = 0; i < names.size(); i++)
        if(names[i] == name) return static_cast<GLint>(i);
    names.push_back(name);
    return static_cast<GLint>(names.size() - 1);
}

void UniformRecorder::Record(GLint location, std::vector<float> values)
{
    // Drops the -1 that Location gives for a null name, and indexes it never handed out.
    if(!xActive || location < 0 || static_cast<size_t>(location) >= xActive->mNames.size()) return;
    xActive->mCalls.push_back({xActive->mNames[location], std::move(values)});
}

void UniformRecorder::Set1i(GLint location, GLint v) { Record(location, {static_cast<float>(v)}); }
void UniformRecorder::Set1f(GLint location, GLfloat v) { Record(location, {v}); }
void UniformRecorder::Set4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    Record(location, {a, b, c, d});
}
}
