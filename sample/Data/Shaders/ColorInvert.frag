#version 120
// Inverts the colours of whatever is drawn while it is active.
uniform sampler2D uTexture;

void main()
{
    vec4 texel = texture2D(uTexture, gl_TexCoord[0].st) * gl_Color;
    gl_FragColor = vec4(vec3(1.0) - texel.rgb, texel.a);
}
