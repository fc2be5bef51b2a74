#version 120
// The world's shapes in white: textures replaced by white, keeping their
// transparent texels.
// Every texture of the world sits in one atlas; the third texture coordinate
// is the texture's slot + 0.1 and uClamps[slot] its rectangle there (left,
// right, bottom, top in atlas coordinates). Slots the level does not have
// draw magenta.
uniform sampler2D xTexSampler;
uniform int uTotalTextures;
uniform vec4 uClamps[256];

vec4 AtlasTexel()
{
    int slot = int(floor(gl_TexCoord[0].p));
    if(slot < 0 || slot >= uTotalTextures || slot >= 256) return vec4(1.0, 0.0, 1.0, 1.0);
    vec4 r = uClamps[slot];
    vec2 low = vec2(r.x, r.z);
    vec2 size = max(vec2(r.y - r.x, r.w - r.z), vec2(1e-6));
    vec2 uv = gl_TexCoord[0].st;
    // Past the rectangle the coordinate repeats inside it, as a texture of its
    // own would with repeat wrapping.
    uv = low + mod(uv - low, size);
    return texture2D(xTexSampler, uv);
}

void main()
{
    vec4 texel = AtlasTexel();
    gl_FragColor = vec4(gl_Color.rgb, texel.a * gl_Color.a);
}
