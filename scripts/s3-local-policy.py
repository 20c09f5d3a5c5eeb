# The local store's stand-in for a real bucket's policy (README, "Online services"); scripts/s3-local
# copies it beside the proxy's configuration and puts both filters in the proxy's pipeline.
#
# Swift's container ACLs grant per container and per kind of request: read lets users GET and HEAD
# any object and list the container (a referrer entry such as ".r:*" lets anyone GET and HEAD any
# object, listing only with ".rlistings"); write lets a user PUT, POST and DELETE any object, new or
# old. Neither names a prefix or tells creating from replacing, and the S3 layer refuses conditional
# PUTs (If-None-Match). The ACLs give the game's user write and anyone read; these filters narrow that
# to what the bucket policy grants:
#
#   public_paths (before s3api): an unsigned GET or HEAD of /<bucket>/<read prefix>… reaches the
#       object, as a public-read object answers on a real bucket; so does the browser's preflight
#       (OPTIONS) of such a GET, which Swift answers from the bucket's CORS metadata.
#   game_policy (after tempauth): the game's user may GET and HEAD under the read prefix and PUT
#       (no copy, no multipart) under the write prefix; anonymous callers may GET and HEAD under the
#       read prefix. Everything else from either is refused with 403 (the S3 layer says
#       AccessDenied). Other users, the operator among them, pass untouched.
#
# Beside them, cors_answers (at the head of the pipeline) puts the bucket's CORS headers on the answers that
# never reach the object, whose headers Swift takes from the bucket's CORS metadata: the S3 layer's
# own (a missing key, a bad signature) and the refusals above. A bucket whose CORS configuration
# allows the page's origin answers so, and without them the page could not read a refusal or a miss.
from swift.common.swob import HTTPForbidden
from swift.common.utils import split_path


def signed(env):
    query = env.get('QUERY_STRING', '')
    return ('HTTP_AUTHORIZATION' in env or 'HTTP_X_AUTH_TOKEN' in env or 'HTTP_X_STORAGE_TOKEN' in env
            or 'X-Amz-Credential' in query or 'AWSAccessKeyId' in query)


class PublicPaths(object):
    def __init__(self, app, conf):
        self.app = app
        self.head = '/%s/%s' % (conf['bucket'], conf['read_prefix'])
        self.account = conf['account']

    def __call__(self, env, start_response):
        path = env.get('PATH_INFO', '')
        # A preflight never carries the signature; one for a signed request asks to send Authorization
        # and is s3api's to answer.
        asks_signed = 'authorization' in env.get('HTTP_ACCESS_CONTROL_REQUEST_HEADERS', '').lower()
        unsigned_read = env['REQUEST_METHOD'] in ('GET', 'HEAD') or (
            env['REQUEST_METHOD'] == 'OPTIONS' and not asks_signed)
        if unsigned_read and path.startswith(self.head) and not signed(env):
            env['PATH_INFO'] = '/v1/%s%s' % (self.account, path)
        return self.app(env, start_response)


class GamePolicy(object):
    def __init__(self, app, conf):
        self.app = app
        self.account = conf['account']
        self.bucket = conf['bucket']
        self.user = conf['game_user']
        self.read_prefix = conf['read_prefix']
        self.write_prefix = conf['write_prefix']

    def allowed(self, env, user):
        method = env['REQUEST_METHOD']
        if method == 'OPTIONS':
            return True
        try:
            _, account, container, obj = split_path(env.get('PATH_INFO', ''), 1, 4, True)
        except ValueError:
            return False
        if account != self.account or container != self.bucket or not obj:
            return False
        if method in ('GET', 'HEAD'):
            return obj.startswith(self.read_prefix)
        copies = any(h in env for h in ('HTTP_X_COPY_FROM', 'HTTP_X_AMZ_COPY_SOURCE', 'HTTP_X_OBJECT_MANIFEST'))
        return (method == 'PUT' and user and obj.startswith(self.write_prefix) and not copies
                and not env.get('QUERY_STRING'))

    def __call__(self, env, start_response):
        # The store's own requests on behalf of an allowed one (container info and the like).
        if env.get('swift.authorize_override'):
            return self.app(env, start_response)
        groups = (env.get('REMOTE_USER') or '').split(',')
        is_game = self.user in groups
        if (is_game or not env.get('REMOTE_USER')) and not self.allowed(env, is_game):
            return HTTPForbidden(body=b'refused by the bucket policy\n')(env, start_response)
        return self.app(env, start_response)


class CorsAnswers(object):
    def __init__(self, app, conf):
        self.app = app
        self.origin = conf['cors_origin']
        self.expose = conf['expose_headers']

    def __call__(self, env, start_response):
        origin = env.get('HTTP_ORIGIN')
        # A preflight is s3api's or the bucket's to answer, and a refused one stays refused.
        if not origin or env['REQUEST_METHOD'] == 'OPTIONS' or self.origin not in ('*', origin):
            return self.app(env, start_response)

        def answer(status, headers, exc_info=None):
            if not any(name.lower() == 'access-control-allow-origin' for name, _ in headers):
                headers = list(headers) + [('Access-Control-Allow-Origin', self.origin),
                                           ('Access-Control-Expose-Headers', self.expose)]
            return start_response(status, headers, exc_info)
        return self.app(env, answer)


def public_paths_factory(global_conf, **local_conf):
    conf = dict(global_conf, **local_conf)
    return lambda app: PublicPaths(app, conf)


def game_policy_factory(global_conf, **local_conf):
    conf = dict(global_conf, **local_conf)
    return lambda app: GamePolicy(app, conf)


def cors_answers_factory(global_conf, **local_conf):
    conf = dict(global_conf, **local_conf)
    return lambda app: CorsAnswers(app, conf)
